// The menu's pages of the scene's characters (choose, delete, follow the motion of) and of the
// current character's bones, morphs and materials, and the current character's own settings.
// The main menu shows what these pages list and hands them the entries the user picks.
#pragma once

#include "menu/MenuHost.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CCharacter;
class CMenu;

class CCharacterPages {
public:
    explicit CCharacterPages(IMenuHost& host) : m_host(host) {}
    virtual ~CCharacterPages() = default;
    CCharacterPages(const CCharacterPages&) = delete;
    CCharacterPages& operator=(const CCharacterPages&) = delete;

    static bool IsCharacterPage(int32_t page);
    static bool IsCharacterSetting(EMenuSetting setting)
    {
        return setting >= EMenuSetting::CharacterEnlargement && setting < EMenuSetting::Count;
    }

    // The labels of a page, untranslated; none when there is nothing to list.
    std::vector<std::string> MakeLabels(int32_t page);
    // Selection, marks and sliders of the page just shown with those labels.
    void Prepare(int32_t page, CMenu& menu);
    // Performs the selected entry; true when the menu closes.
    bool Enter(int32_t page, CMenu& menu);
    // `step` is the slider step of the frame (0.001 per millisecond, fine or coarse).
    void Adjust(int32_t page, CMenu& menu, float milliseconds, float step);
    // Leaving the material page keeps its normal rates in the character's material file.
    void Leave(int32_t page);

    float GetSetting(EMenuSetting setting) const;
    void SetSetting(EMenuSetting setting, float value);
    // The bones enabled for bone operation.
    const std::set<std::string>& GetEnabledBones() const { return m_enabledBones; }

private:
    CCharacter* GetCurrent() const;
    void RefreshBoneMarks(CMenu& menu) const;
    void EnterCharacter(int32_t page, int32_t selected);
    void EnterMorph(CMenu& menu);

    IMenuHost& m_host;
    // The bone, morph or material names the page lists, in its order.
    std::vector<std::string> m_names;
    std::set<std::string> m_enabledBones;
};
