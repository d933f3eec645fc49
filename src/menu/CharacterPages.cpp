/*
 * Serves the menu's character pages and the current character's settings through the host's
 * character manager. MakeLabels fills m_names with the bone, morph, material or character labels
 * of a page, and Prepare, Enter, Adjust and RefreshBoneMarks then index m_names by the menu's
 * selection, so MakeLabels must run for a page before the others act on it. The current character
 * is fetched through the host on each call, so every path has to cope with no manager or no
 * current character. Interaction switches are changed on a copy that is written back whole, while
 * the scale, bone-adjust and lip-sync settings go straight to the model or character.
 * m_enabledBones is never cleared by MakeLabels, so enabled bones outlive each rebuild of the
 * lists.
 */
#include "menu/CharacterPages.h"

#include "character/Character.h"
#include "character/CharacterManager.h"
#include "menu/Menu.h"
#include "menu/MenuPages.h"
#include "model/PolyMaterial.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"
#include "model/PolySkeleton.h"

#include <algorithm>

namespace {

// The menu's morph and material sliders move by half the step over their range 0 … 1.
constexpr float kUnitSliderFactor = 0.5f;

// The interaction switch a setting names, or null.
bool* InteractionFlag(SCharacterInteraction& interaction, EMenuSetting setting)
{
    // Returns a pointer into the caller's copy. GetSetting and SetSetting ask this first, so these
    // four settings never reach their own switch.
    switch (setting) {
        case EMenuSetting::LookAtMe:
            return &interaction.isLookAtMe;
        case EMenuSetting::LookAtController:
            return &interaction.isLookAtController;
        case EMenuSetting::CloseEyes:
            return &interaction.isCloseEyes;
        case EMenuSetting::Skirt:
            return &interaction.isSkirt;
        default:
            // Every other setting falls through to the callers' switches.
            return nullptr;
    }
}

}  // namespace

// Two ranges count: the character-list pages kSelectCharacter to kMotionLink, and the bone, morph
// and material pages kBones to kMaterials.
bool CCharacterPages::IsCharacterPage(int32_t page)
{
    return (page >= menupage::kSelectCharacter && page <= menupage::kMotionLink) ||
           (page >= menupage::kBones && page <= menupage::kMaterials);
}

CCharacter* CCharacterPages::GetCurrent() const
{
    // The manager may be null, so the current character is then null as well.
    CCharacterManager* characters = m_host.GetMenuCharacters();
    return characters != nullptr ? characters->GetCurrent() : nullptr;
}

std::vector<std::string> CCharacterPages::MakeLabels(int32_t page)
{
    // Cleared first, so a page with nothing to list, or with no current character, yields an empty
    // list, and ShowPage refuses to show an empty list.
    m_names.clear();
    CCharacterManager* characters = m_host.GetMenuCharacters();
    CCharacter* current = GetCurrent();
    if (page == menupage::kBones && current != nullptr) {
        const CPolySkeleton& skeleton = current->GetModel().GetSkeleton();
        // Bones are listed in skeleton order, so entry i of m_names is bone i, and the morph and
        // material lists keep their own order the same way.
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            m_names.push_back(skeleton.GetBone(i).name);
        }
    } else if (page == menupage::kMorphs && current != nullptr) {
        for (const SMorphWeightEntry& entry :
             current->GetModel().GetMorphWeights().GetWeightList()) {
            m_names.push_back(entry.name);
        }
    } else if (page == menupage::kMaterials && current != nullptr) {
        for (const auto& material : current->GetModel().GetMaterials()) {
            m_names.push_back(material->name);
        }
    } else if (page >= menupage::kSelectCharacter && page <= menupage::kMotionLink &&
               characters != nullptr) {
        // The motion-link page starts with a "none" entry, which shifts each character down by
        // one. Prepare adds that offset and EnterCharacter subtracts it.
        if (page == menupage::kMotionLink) m_names.push_back(GetMenuNoneLabel());
        for (size_t i = 0; i < characters->GetCount(); ++i) {
            const CCharacter* character = characters->GetCharacter(static_cast<int>(i));
            // A missing or unloaded character still gets a label, so the label index always equals
            // the character index.
            if (character == nullptr) {
                m_names.push_back("?");
            } else if (!character->GetModel().IsLoaded()) {
                m_names.push_back(GetMenuNoneLabel());
            } else {
                m_names.push_back(GetMenuFileLabel(character->GetModel().GetPath()));
            }
        }
    }
    // The caller gets a copy, and m_names keeps the list that Enter and Adjust index.
    return m_names;
}

void CCharacterPages::Prepare(int32_t page, CMenu& menu)
{
    CCharacter* current = GetCurrent();
    if (page >= menupage::kSelectCharacter && page <= menupage::kMotionLink) {
        CCharacterManager* characters = m_host.GetMenuCharacters();
        // For example, with current index 2 on the motion-link page, entry 3 is selected because
        // entry 0 is "none".
        const int32_t offset = page == menupage::kMotionLink ? 1 : 0;
        if (characters != nullptr) menu.SelectIndex(characters->GetCurrentIndex() + offset);
    } else if (page == menupage::kBones) {
        RefreshBoneMarks(menu);
    } else if (page == menupage::kMorphs && current != nullptr) {
        const std::vector<SMorphWeightEntry>& weights =
            current->GetModel().GetMorphWeights().GetWeightList();
        // Bounded by both lists, in case the menu holds fewer items than there are weights.
        for (size_t i = 0; i < weights.size() && i < menu.GetCount(); ++i) {
            // A weight below 0 leaves the morph to the motion.
            const bool isControlled = weights[i].weight >= 0.0f;
            // A weight of −1 shows as 0 on the slider; the cross mark tells it apart from a
            // controlled 0.
            menu.SetValueItem(i, std::max(weights[i].weight, 0.0f), 0.0f, 1.0f);
            menu.GetItem(i).SetMark(isControlled ? CMenuItem::kMarkCircle : CMenuItem::kMarkCross);
        }
    } else if (page == menupage::kMaterials && current != nullptr) {
        const auto& materials = current->GetModel().GetMaterials();
        for (size_t i = 0; i < materials.size() && i < menu.GetCount(); ++i) {
            menu.SetValueItem(i, materials[i]->normalRate, 0.0f, 1.0f);
        }
    }
}

bool CCharacterPages::Enter(int32_t page, CMenu& menu)
{
    const int32_t selected = menu.GetSelected();
    // A selection of −1, or one past the list, does nothing and keeps the menu open.
    if (selected < 0 || static_cast<size_t>(selected) >= m_names.size()) return false;
    if (page == menupage::kBones) {
        const std::string& name = m_names[static_cast<size_t>(selected)];
        // The entered bone becomes the operated one and is enabled too, so RefreshBoneMarks gives
        // it the circle.
        m_host.SelectMenuBone(name);
        m_enabledBones.insert(name);
        RefreshBoneMarks(menu);
        return false;
    }
    if (page == menupage::kMorphs) {
        EnterMorph(menu);
        return false;
    }
    // Material rates change only through Adjust, so entering a material does nothing.
    if (page == menupage::kMaterials) return false;
    // Only the character-list pages close the menu after an entry.
    EnterCharacter(page, selected);
    return true;
}

void CCharacterPages::EnterCharacter(int32_t page, int32_t selected)
{
    CCharacterManager* characters = m_host.GetMenuCharacters();
    if (characters == nullptr) return;
    if (page == menupage::kSelectCharacter) {
        // The selection is the character index, because MakeLabels gives one label per character.
        characters->SetCurrent(selected);
    } else if (page == menupage::kDeleteCharacter) {
        // The last character stays; the current one falls back to the first when it is gone.
        if (characters->GetCount() >= 2) {
            characters->DeleteCharacter(selected);
            if (characters->GetCurrent() == nullptr) characters->SetCurrent(0);
        }
    } else if (CCharacter* current = characters->GetCurrent()) {
        // Entry 0 is "none".
        current->SetMotionSyncTarget(selected - 1);
    }
}

void CCharacterPages::EnterMorph(CMenu& menu)
{
    CCharacter* current = GetCurrent();
    if (current == nullptr) return;
    // Enter has already range-checked the selection against m_names.
    const size_t index = static_cast<size_t>(menu.GetSelected());
    CMenuItem& item = menu.GetItem(index);
    // Taking control sets the weight 0; handing it back to the motion sets −1.
    const bool takesControl = item.GetMark() != CMenuItem::kMarkCircle;
    current->GetModel().SetMorphWeight(m_names[index], takesControl ? 0.0f : -1.0f);
    // The slider goes back to 0 both ways, matching how Prepare shows a weight of 0 or −1.
    item.SetValue(0.0f);
    item.SetMark(takesControl ? CMenuItem::kMarkCircle : CMenuItem::kMarkCross);
}

void CCharacterPages::Adjust(int32_t page, CMenu& menu, float milliseconds, float step)
{
    const size_t index = static_cast<size_t>(menu.GetSelected());
    // A selection of −1 casts to the largest size_t and is rejected here too.
    if (index >= m_names.size()) return;
    CCharacter* current = GetCurrent();
    CMenuItem& item = menu.GetItem(index);
    if (page == menupage::kBones) {
        // The sign of milliseconds is the direction: positive enables the bone, negative disables
        // it, and zero only refreshes the marks.
        if (milliseconds > 0) {
            m_enabledBones.insert(m_names[index]);
        } else if (milliseconds < 0) {
            m_enabledBones.erase(m_names[index]);
        }
        RefreshBoneMarks(menu);
    } else if (page == menupage::kMorphs && current != nullptr &&
               item.GetMark() == CMenuItem::kMarkCircle) {
        // Only a morph marked with the circle moves. For example, a step of 0.1 adds 0.05, and the
        // weight written is whatever value the item keeps.
        item.SetValue(item.GetValue() + step * kUnitSliderFactor);
        current->GetModel().SetMorphWeight(m_names[index], item.GetValue());
    } else if (page == menupage::kMaterials && current != nullptr &&
               index < current->GetModel().GetMaterials().size()) {
        item.SetValue(item.GetValue() + step * kUnitSliderFactor);
        current->GetModel().GetMaterials()[index]->normalRate = item.GetValue();
    }
}

void CCharacterPages::Leave(int32_t page)
{
    // Normal rates changed by Adjust are written to the material file only here, when the
    // materials page is left.
    if (page != menupage::kMaterials) return;
    CCharacter* current = GetCurrent();
    // An unloaded model has no material file to write.
    if (current != nullptr && current->GetModel().IsLoaded()) {
        current->GetModel().SaveMaterialFile();
    }
}

void CCharacterPages::RefreshBoneMarks(CMenu& menu) const
{
    const std::string operated = m_host.GetMenuSelectedBone();
    for (size_t i = 0; i < m_names.size() && i < menu.GetCount(); ++i) {
        // The operated bone gets the circle even when it is enabled, an enabled bone gets the
        // cross, and the rest get the empty mark.
        int mark = CMenuItem::kMarkEmpty;
        if (m_names[i] == operated) {
            mark = CMenuItem::kMarkCircle;
        } else if (m_enabledBones.count(m_names[i]) != 0) {
            mark = CMenuItem::kMarkCross;
        }
        menu.GetItem(i).SetMark(mark);
    }
}

float CCharacterPages::GetSetting(EMenuSetting setting) const
{
    const CCharacter* current = GetCurrent();
    if (current == nullptr) return 0.0f;
    const CPolyObject& model = current->GetModel();
    // A copy, so reading a flag through InteractionFlag leaves the character untouched.
    SCharacterInteraction interaction = current->GetInteraction();
    if (const bool* flag = InteractionFlag(interaction, setting)) return *flag ? 1.0f : 0.0f;
    switch (setting) {
        case EMenuSetting::CharacterEnlargement:
            // Factor 0 is enlargement and factor 1 is reduction.
            return model.GetDrawingScaleFactor(0);
        case EMenuSetting::CharacterReduction:
            return model.GetDrawingScaleFactor(1);
        case EMenuSetting::CharacterAdjustBoneMode:
            return static_cast<float>(model.GetAdjustBoneMode());
        case EMenuSetting::LipSync:
            return current->IsLipSync() ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

void CCharacterPages::SetSetting(EMenuSetting setting, float value)
{
    CCharacter* current = GetCurrent();
    if (current == nullptr) return;
    CPolyObject& model = current->GetModel();
    SCharacterInteraction interaction = current->GetInteraction();
    if (bool* flag = InteractionFlag(interaction, setting)) {
        *flag = value != 0;
        current->SetInteraction(interaction);
        return;
    }
    switch (setting) {
        case EMenuSetting::CharacterEnlargement:
            // Each setting changes one factor and passes the other one back at its current value.
            model.SetDrawingScaleFactors(value, model.GetDrawingScaleFactor(1));
            break;
        case EMenuSetting::CharacterReduction:
            model.SetDrawingScaleFactors(model.GetDrawingScaleFactor(0), value);
            break;
        case EMenuSetting::CharacterAdjustBoneMode:
            // Only a character with simulated bodies has bodies to correct.
            if (!current->GetRigidBody().IsEmpty()) {
                // The value is truncated toward zero and then clamped. For example, 2.7 gives 2, 5
                // gives 2 and −1 gives 0.
                model.SetAdjustBoneMode(std::clamp(static_cast<int>(value), 0, 2));
            }
            break;
        case EMenuSetting::LipSync:
            current->SetLipSync(value != 0);
            // The vowel morphs are reset only when lip sync is switched off.
            if (value == 0) model.ResetVowelMorphs();
            break;
        default:
            break;
    }
}
