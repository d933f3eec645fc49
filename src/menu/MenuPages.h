// The fixed pages of the menu as data: each entry's label and what selecting or adjusting it
// does. Pages whose entries come from the scene (file lists, characters, bones, morphs,
// materials, scenes, devices) are built by the main menu itself and have no table here.
#pragma once

#include "menu/MenuHost.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class EMenuEntry {
    Open,     // opens `page`
    Slider,   // a value of `setting` in [minimum, maximum]
    Choice,   // sets `setting` to `value`; marked when it has that value
    Switch,   // turns `setting` on or off; marked while on
    Action,   // performs `action` in the scene
    Special,  // done by the main menu itself (see EMenuSpecial)
    Close,    // closes the menu
};

// Entries that are neither a setting nor an operation of the scene.
enum class EMenuSpecial {
    None,
    AddCharacter,
    ClearFolderCache,
    FlipPitchLock,
    FlipHeightLock,
    FluidWhite,
    FluidChocolate,
    FluidLotion,
    FluidOrange,
    ResetEyeAdjustments,
};

struct SMenuEntry {
    const char* labelUtf8 = "";
    EMenuEntry kind = EMenuEntry::Close;
    int32_t page = 0;
    EMenuSetting setting = EMenuSetting::Count;
    float value = 0;  // Choice: the value chosen
    float minimum = 0;
    float maximum = 1;
    // Slider: the share of the range one step moves.
    float factor = 0.5f;
    EMenuAction action = EMenuAction::Count;
    EMenuSpecial special = EMenuSpecial::None;
};

struct SMenuPage {
    int32_t number = 0;
    std::vector<SMenuEntry> entries;
    // Choices, switches and actions leave the page open (its marks updated) instead of closing.
    bool staysOpen = false;
};

// "none", the first entry of file lists and some character lists.
std::string GetMenuNoneLabel();
// A file as lists show it: its name without folder and extension.
std::string GetMenuFileLabel(std::string_view path);

// The fixed page with that number, or null.
const SMenuPage* FindMenuPage(int32_t number);
// Every fixed page, in number order.
const std::vector<SMenuPage>& GetMenuPages();

// Pages built from the scene.
namespace menupage {
inline constexpr int32_t kTop = 1;
inline constexpr int32_t kCharacterSettings = 8;
// Sort pages 2 … 7, file lists 9 … 14 and recent lists 16 … 21, by file kind.
inline constexpr int32_t kFirstSort = 2;
inline constexpr int32_t kFirstFileList = 9;
inline constexpr int32_t kAccessories = 15;
inline constexpr int32_t kFirstRecent = 16;
inline constexpr int32_t kSelectCharacter = 22;
inline constexpr int32_t kDeleteCharacter = 23;
inline constexpr int32_t kMotionLink = 24;
inline constexpr int32_t kScripts = 25;
inline constexpr int32_t kBones = 26;
inline constexpr int32_t kMorphs = 27;
inline constexpr int32_t kMaterials = 28;
inline constexpr int32_t kSettings = 29;
inline constexpr int32_t kOthers = 31;
inline constexpr int32_t kScenes = 33;
inline constexpr int32_t kWindows = 34;
inline constexpr int32_t kControllers = 44;
inline constexpr int32_t kControllerDisplay = 46;
inline constexpr int32_t kCameraMaskDevice = 48;
inline constexpr int32_t kLastPage = 72;
}  // namespace menupage
