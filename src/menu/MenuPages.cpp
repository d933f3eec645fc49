/*
 * Builds, once, the table of numbered menu pages the menu is made of. Each page is a list of
 * entries made by small helpers. An entry opens another page by number, moves a scene setting as a
 * slider, choice or switch, runs a scene action or an EMenuSpecial, or closes the page. MakePages
 * pushes pages in any order and sorts them by number. GetMenuPages keeps the result in a
 * function-local static built on the first call, and FindMenuPage searches it by number.
 */
#include "menu/MenuPages.h"

#include "foundation/PathString.h"
#include "foundation/TextConvert.h"

#include <algorithm>

namespace {

using S = EMenuSetting;

// File-list orders carried by the entries of the sort pages.
constexpr float kByName = 0;
constexpr float kByDate = 1;
constexpr float kFavorites = 2;

// An entry that opens page `page`. `value` carries the file-list order (kByName, kByDate or
// kFavorites) for entries that lead to a file list, and stays 0 elsewhere.
SMenuEntry Open(const char* label, int32_t page, float order = 0)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Open;
    entry.page = page;
    entry.value = order;
    return entry;
}

// A slider over [minimum, maximum] for one setting. `factor` is stored unchanged with the entry;
// it defaults to 0.5, page 71 passes 0.1 and a few other sliders pass 0.25.
SMenuEntry Slider(const char* label, EMenuSetting setting, float minimum, float maximum,
                  float factor = 0.5f)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Slider;
    entry.setting = setting;
    entry.minimum = minimum;
    entry.maximum = maximum;
    entry.factor = factor;
    return entry;
}

// `value` is what this option stands for in the setting: the option's index, or 0 or 1 for a
// boolean, as pages 35 and 63 use.
SMenuEntry Choice(const char* label, EMenuSetting setting, float value)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Choice;
    entry.setting = setting;
    entry.value = value;
    return entry;
}

// A boolean setting shown as a single entry. The entry carries no value of its own; the setting
// holds 0 or 1.
SMenuEntry Switch(const char* label, EMenuSetting setting)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Switch;
    entry.setting = setting;
    return entry;
}

SMenuEntry Action(const char* label, EMenuAction action)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Action;
    entry.action = action;
    return entry;
}

// An entry bound to an EMenuSpecial, for operations that are not one setting or scene action, such
// as adding a character or the lock flips of pages 51 and 52.
SMenuEntry Special(const char* label, EMenuSpecial special)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Special;
    entry.special = special;
    return entry;
}

// An entry of kind Close with no target. Page 32 uses it for cancel, and the controller-display
// page uses it for two of its three entries.
SMenuEntry Close(const char* label)
{
    SMenuEntry entry;
    entry.labelUtf8 = label;
    entry.kind = EMenuEntry::Close;
    return entry;
}

// The sort page of a file kind: by name, its recent list, by date, favourites.
SMenuPage SortPage(int32_t number, const char* recentLabel)
{
    // The file kind is the page's offset from kFirstSort, so consecutive sort pages map to
    // consecutive kinds. For example, page kFirstSort + 3 leads to kFirstFileList + 3 and to
    // kFirstRecent + 3.
    const int32_t kind = number - menupage::kFirstSort;
    // Three entries open the same file-list page and differ only in their order value (0, 1, 2).
    // The recent entry opens its own page with value 0.
    return {number,
            {Open("ファイル名順", menupage::kFirstFileList + kind, kByName),
             Open(recentLabel, menupage::kFirstRecent + kind),
             Open("作成日時降順", menupage::kFirstFileList + kind, kByDate),
             Open("お気に入り", menupage::kFirstFileList + kind, kFavorites)}};
}

// Entry i gets value i, so the labels must be listed in the setting's index order; on page 57, for
// example, the third label is ShadowMode 2. `staysOpen` is passed through as the page's third
// field.
SMenuPage ChoicePage(int32_t number, EMenuSetting setting, std::vector<const char*> labels,
                     bool staysOpen = false)
{
    SMenuPage page{number, {}, staysOpen};
    for (size_t i = 0; i < labels.size(); ++i) {
        page.entries.push_back(Choice(labels[i], setting, static_cast<float>(i)));
    }
    return page;
}

// Page numbers are not contiguous, and entries name their targets only by number. The push order
// does not matter because of the final sort, but two pages with one number would leave
// FindMenuPage returning whichever sorts first.
std::vector<SMenuPage> MakePages()
{
    std::vector<SMenuPage> pages;
    // Page 1 links to the sort pages 2 to 5, the character page 8, the settings page 29 and page
    // 31; it is the only page here that links to them all.
    pages.push_back({1,
                     {Open("キャラクター読み込み", 2), Open("モーション読み込み", 3),
                      Open("音声読み込み", 4), Open("キャラクター設定", 8),
                      Open("フィールド読み込み", 5), Open("設定", 29), Open("その他", 31)}});
    pages.push_back(SortPage(2, "最近読み込んだモデル"));
    pages.push_back(SortPage(3, "最近読み込んだモーション"));
    // The voice and field sort pages are built by SortPage and then extended, so their first four
    // entries keep the shared layout and the extras follow.
    SMenuPage voices = SortPage(4, "最近読み込んだ音声");
    voices.entries.push_back(Slider("音声再生位置", S::VoicePosition, 0, 1, 0.25f));
    voices.entries.push_back(Open("リップシンク設定", 61));
    pages.push_back(voices);
    SMenuPage fields = SortPage(5, "最近読み込んだフィールド");
    fields.entries.push_back(Action("位置回転初期化", EMenuAction::ResetFieldPlacement));
    pages.push_back(fields);
    // Pages 6 and 7 are reached from page 31, not from page 1.
    pages.push_back(SortPage(6, "最近読み込んだＢＧＭ"));
    pages.push_back(SortPage(7, "最近読み込んだプレイヤー"));
    // The current character's page. CharacterEnlargement runs from 1 to 30 and CharacterReduction
    // from 0.01 to 1. Adding a character is a special rather than a scene action.
    pages.push_back(
        {8,
         {Open("インタラクション設定", 59), Open("ボーン選択", 26), Open("モーフ選択", 27),
          Action("位置初期化", EMenuAction::ResetCharacterPosition),
          Action("回転初期化", EMenuAction::ResetCharacterRotation),
          Special("キャラクター追加", EMenuSpecial::AddCharacter), Open("キャラクター切り替え", 22),
          Open("キャラクター削除", 23),
          Slider("キャラクター拡大率", S::CharacterEnlargement, 1, 30, 0.25f),
          Slider("キャラクター縮小率", S::CharacterReduction, 0.01f, 1, 0.25f),
          Open("モーション同期先設定", 24), Open("法線率設定", 28), Open("物理設定", 60)}});
    // The settings page mixes links to sub-pages with sliders for settings that need no page of
    // their own: master volume, the camera mask size, fluid emission height and pitch, and gravity
    // from 0 to 9.8. It ends with the folder-cache special.
    pages.push_back(
        {29,
         {Slider("音量設定", S::MasterVolume, 0, 1), Open("３Ｄサウンドリバーブ設定", 72),
          Open("移動モード", 30), Open("レンダリングモード設定", 35), Open("ライト設定", 36),
          Open("シャドウ設定", 37), Open("アンビエントオクルージョン設定", 38),
          Open("ライトスキャタリング設定", 39), Open("トーンマッピング設定", 40),
          Open("エッジ描画設定", 41), Open("ＶＲコントローラ設定", 42),
          Open("Viveハンドトラッキング設定", 45), Open("ＶＲカメラ表示設定", 47),
          Open("ＶＲカメラマスク設定", 48),
          Slider("ＶＲカメラマスクサイズ", S::HeadsetCameraMaskSize, 0.1f, 2),
          Open("ＶＲカメラクロマキー設定", 49), Open("カメラ設定", 50),
          Open("LeapMotion握り機能設定", 53), Open("LeapMotion人差し指はじき機能設定", 54),
          Open("LeapMotionミラーリング設定", 55), Open("手の衝突判定設定", 56),
          Open("プレイヤー物理設定", 62), Open("水面バンプ設定", 63), Open("流体使用設定", 64),
          Open("流体粒子サイズ設定", 65), Open("流体量設定", 66), Open("流体色設定", 67),
          Slider("流体発射Ｙオフセット（カメラ）", S::FluidEmitHeight, -0.5f, 0.5f),
          // Thirty steps: a quarter of the 120 degrees.
          Slider("流体発射角度（カメラ）", S::FluidEmitPitch, -60, 60, 0.25f),
          Open("仮想ウィンドウマウスカーソル表示設定", 68), Slider("重力設定", S::Gravity, 0, 9.8f),
          Open("フィールドボーン・剛体読み込み設定", 69), Open("モーフィング処理方式", 70),
          Open("HMD瞳孔補正設定", 71),
          Special("キャッシュクリア", EMenuSpecial::ClearFolderCache)}});
    // The seven operation modes, in OperationMode's index order, so the last label is mode 6. The
    // page is made with staysOpen true.
    pages.push_back(
        ChoicePage(30, S::OperationMode,
                   {"カメラ移動モード", "キャラクター移動モード", "キャラクター回転モード",
                    "キャラクターボーン回転操作モード", "キャラクターボーン移動操作モード",
                    "フィールド移動モード", "LeapMotion移動モード"},
                   true));
    // Links to the player page 7, the scene-load page, the display-window page, the BGM page 6 and
    // the script list menupage::kScripts. Quitting goes through the confirmation page 32.
    pages.push_back(
        {31,
         {Open("プレイヤー読み込み", 7), Action("シーンセーブ", EMenuAction::SaveNewScene),
          Action("シーン上書きセーブ", EMenuAction::SaveCurrentScene), Open("シーンロード", 33),
          Open("仮想ウィンドウ選択", 34), Open("ＢＧＭ再生", 6), Open("アプリの終了", 32),
          Open("スクリプト実行", menupage::kScripts)}});
    // Quit appears only on this page; the second entry closes it.
    pages.push_back({32, {Action("アプリを終了する", EMenuAction::Quit), Close("キャンセル")}});
    // Entry 0 is physically based rendering, the setting's "on".
    pages.push_back({35,
                     {Choice("物理ベースレンダリング", S::PhysicallyBased, 1),
                      Choice("MMDレンダリング", S::PhysicallyBased, 0)},
                     true});
    // Light direction in degrees: the Y rotation covers the full 0 to 360, the Z rotation only 0
    // to 90. Intensity reaches 3 and each colour channel 2.
    pages.push_back(
        {36,
         {Slider("ライトベクトル　Ｙ軸回転", S::LightAngleY, 0, 360),
          Slider("ライトベクトル　Ｚ軸回転", S::LightAngleZ, 0, 90),
          Slider("ライト強度", S::LightIntensity, 0, 3),
          Slider("ライト色Ｒ", S::LightColourR, 0, 2), Slider("ライト色Ｇ", S::LightColourG, 0, 2),
          Slider("ライト色Ｂ", S::LightColourB, 0, 2)}});
    // Shadow mode and map size have their own choice pages, 57 and 58. The rate and the colour
    // channels run from 0 to 1.
    pages.push_back(
        {37,
         {Open("シャドウモード", 57), Slider("シャドウ率", S::ShadowRate, 0, 1),
          Slider("シャドウ色Ｒ", S::ShadowColourR, 0, 1),
          Slider("シャドウ色Ｇ", S::ShadowColourG, 0, 1),
          Slider("シャドウ色Ｂ", S::ShadowColourB, 0, 1), Open("シャドウマップ解像度", 58)}});
    pages.push_back({38,
                     {Switch("アンビエントオクルージョン使用", S::AmbientOcclusion),
                      Slider("率", S::AmbientOcclusionRate, 0, 1)},
                     true});
    // ScatteringDistance is the only slider here that does not start at 0; it runs from 20 to 500.
    // The light and sun colours reach 3.
    pages.push_back(
        {39,
         {Slider("BetaR", S::ScatteringBetaR, 0, 1), Slider("BetaM", S::ScatteringBetaM, 0, 1),
          Slider("G", S::ScatteringG, 0, 1), Slider("距離", S::ScatteringDistance, 20, 500),
          Slider("ライト色Ｒ", S::ScatteringLightR, 0, 3),
          Slider("ライト色Ｇ", S::ScatteringLightG, 0, 3),
          Slider("ライト色Ｂ", S::ScatteringLightB, 0, 3), Slider("太陽色Ｒ", S::SunColourR, 0, 3),
          Slider("太陽色Ｇ", S::SunColourG, 0, 3), Slider("太陽色Ｂ", S::SunColourB, 0, 3)}});
    // The tone-mapping curve parameters each run from 0 to 1, except ExposureBias and WhitePoint,
    // which reach 3.
    pages.push_back(
        {40,
         {Slider("ShoulderStrength", S::ShoulderStrength, 0, 1),
          Slider("LinearStrength", S::LinearStrength, 0, 1),
          Slider("LinearAngle", S::LinearAngle, 0, 1), Slider("ToeStrength", S::ToeStrength, 0, 1),
          Slider("ToeNumerator", S::ToeNumerator, 0, 1),
          Slider("ToeDenominator", S::ToeDenominator, 0, 1),
          Slider("ExposureBias", S::ExposureBias, 0, 3),
          Slider("WhitePoint", S::WhitePoint, 0, 3)}});
    // Boolean settings given as two choices put "off" at index 0 and "on" at index 1, as here and
    // on pages 56, 64, 68 and 69.
    pages.push_back(ChoicePage(41, S::Outline, {"描画しない", "描画する"}));
    pages.push_back({42,
                     {Open("ＶＲ右コントローラ機能設定", 43),
                      Open("ＶＲコントローラ個別設定", menupage::kControllers)}});
    // RightControllerFunction 0 rotates about Y and 1 moves along Y.
    pages.push_back(ChoicePage(43, S::RightControllerFunction, {"Ｙ軸回転", "Ｙ軸移動"}, true));
    pages.push_back({45,
                     {Switch("使用する", S::ViveHandTracking),
                      Switch("使用中はウィンドウ側を非表示にする", S::HideWindowWhileHandTracking)},
                     true});
    // The controller's display waits for the headset devices; the model choice opens the list.
    pages.push_back(
        {menupage::kControllerDisplay,
         {Close("表示しない"), Close("デフォルト"), Open("３Ｄモデル", menupage::kAccessories)}});
    // HeadsetCameraDisplay indices 0 to 3 follow this label order, with 0 showing nothing.
    pages.push_back(ChoicePage(
        47, S::HeadsetCameraDisplay,
        {"表示しない", "LeapMotionカメラ", "ＶＲカメラ（画像キャッシュ）", "ＶＲカメラ"}, true));
    // A colour-key switch with the key colour, the luminance influence and the threshold, each
    // from 0 to 1.
    pages.push_back({49,
                     {Switch("使用する", S::ColorKey), Slider("色Ｒ", S::ColorKeyR, 0, 1),
                      Slider("色Ｇ", S::ColorKeyG, 0, 1), Slider("色Ｂ", S::ColorKeyB, 0, 1),
                      Slider("輝度影響率", S::ColorKeyLuminance, 0, 1),
                      Slider("閾値", S::ColorKeyThreshold, 0, 1)},
                     true});
    // The camera page. The pitch and height locks open pages 51 and 52. The speed sliders run from
    // 0.5 to 2, the near plane from 0.01 to 0.5, the far plane from 200 to 2000 and the field of
    // view from 20 to 80.
    pages.push_back(
        {50,
         {Action("回転の初期化", EMenuAction::ResetPlayerRotation), Open("Ｘ軸回転ロック", 51),
          Open("Ｙ軸移動ロック", 52),
          Action("回転補正切り替え", EMenuAction::SwitchRotationCorrection),
          Slider("移動速度", S::MoveSpeed, 0.5f, 2), Slider("回転速度", S::RotationSpeed, 0.5f, 2),
          Slider("前方クリップ面距離", S::NearPlane, 0.01f, 0.5f),
          Slider("後方クリップ面距離", S::FarPlane, 200, 2000),
          Slider("視野角（ウィンドウモードのみ）", S::FieldOfView, 20, 80),
          Action("パースペクティブ設定の初期化", EMenuAction::ResetPerspective),
          Action("カメラモーションの使用切り替え", EMenuAction::SwitchCameraMotion)}});
    // Either entry flips the lock; the marks show the state.
    pages.push_back({51,
                     {Special("ロックしない", EMenuSpecial::FlipPitchLock),
                      Special("ロックする", EMenuSpecial::FlipPitchLock)}});
    pages.push_back({52,
                     {Special("ロックしない", EMenuSpecial::FlipHeightLock),
                      Special("ロックする", EMenuSpecial::FlipHeightLock)}});
    // Leap Motion hand function, hand action and mirroring, then hand contact, each on a
    // two-choice page.
    pages.push_back(ChoicePage(53, S::LeapHandFunction, {"なし", "ボーン移動"}));
    pages.push_back(ChoicePage(54, S::LeapHandAction, {"なし", "流体発射"}));
    pages.push_back(
        ChoicePage(55, S::LeapMotionMirroring, {"ミラーリングしない", "ミラーリングする"}));
    pages.push_back(ChoicePage(56, S::HandContact, {"使用しない", "使用する"}));
    pages.push_back(ChoicePage(57, S::ShadowMode, {"シャドウ off", "シャドウ on", "シャドウ all"}));
    pages.push_back(ChoicePage(58, S::ShadowMapSizeLevel, {"標準サイズ", "×２", "×４"}));
    pages.push_back({59,
                     {Switch("こっちを見る", S::LookAtMe),
                      Switch("ＶＲコントローラを見る", S::LookAtController),
                      Switch("顔を近づけると、目を閉じる", S::CloseEyes),
                      Switch("スカートを見ると、スカートがめくれる", S::Skirt)},
                     true});
    // Pages 60 and 62 offer the same three bone-adjust modes, 60 for the character and 62 for the
    // player.
    pages.push_back(ChoicePage(60, S::CharacterAdjustBoneMode, {"無効", "Type2のみ", "すべて"}));
    // LipSync is reached from the voice sort page 4.
    pages.push_back(ChoicePage(61, S::LipSync, {"無効", "有効"}));
    pages.push_back(ChoicePage(62, S::PlayerAdjustBoneMode, {"無効", "Type2のみ", "すべて"}));
    // Entry 0 is bump mapping, relief mapping off.
    pages.push_back({63,
                     {Choice("バンプマッピング", S::ReliefMapping, 0),
                      Choice("レリーフマッピング", S::ReliefMapping, 1)},
                     true});
    pages.push_back(ChoicePage(64, S::FluidEnabled, {"使用しない", "使用する"}));
    // FluidScale and FluidQuality both put the largest option at index 0 and the smallest at 3.
    pages.push_back(ChoicePage(65, S::FluidScale, {"特大", "大", "中", "小"}));
    pages.push_back(ChoicePage(66, S::FluidQuality, {"大量", "多い", "普通", "少ない"}));
    // Four colour presets as specials, then the fluid's own colour channels (0 to 2), alpha,
    // roughness and metallic (0 to 1) for fine-tuning.
    pages.push_back(
        {67,
         {Special("白色", EMenuSpecial::FluidWhite),
          Special("チョコレート色", EMenuSpecial::FluidChocolate),
          Special("ローション", EMenuSpecial::FluidLotion),
          Special("オレンジ色", EMenuSpecial::FluidOrange), Slider("色Ｒ", S::FluidColourR, 0, 2),
          Slider("色Ｇ", S::FluidColourG, 0, 2), Slider("色Ｂ", S::FluidColourB, 0, 2),
          Slider("アルファ値", S::FluidAlpha, 0, 1), Slider("ラフネス", S::FluidRoughness, 0, 1),
          Slider("メタリック", S::FluidMetallic, 0, 1)}});
    pages.push_back(ChoicePage(68, S::DisplayScreenCursor, {"表示しない", "表示する"}));
    pages.push_back(ChoicePage(69, S::PmxFieldOption, {"使用しない", "使用する"}, true));
    // MorphingMode 0 is none, 1 is CPU and 2 is GPU.
    pages.push_back(ChoicePage(70, S::MorphingMode, {"なし", "CPU", "GPU"}, true));
    // Pupil correction: eye positions within ±0.05 and angles within ±45, each slider with factor
    // 0.1. The last entry resets them through a special.
    pages.push_back({71,
                     {Slider("左目水平位置", S::LeftEyeHorizontal, -0.05f, 0.05f, 0.1f),
                      Slider("左目垂直位置", S::LeftEyeVertical, -0.05f, 0.05f, 0.1f),
                      Slider("右目水平位置", S::RightEyeHorizontal, -0.05f, 0.05f, 0.1f),
                      Slider("右目垂直位置", S::RightEyeVertical, -0.05f, 0.05f, 0.1f),
                      Slider("左目水平角度", S::LeftEyeHorizontalAngle, -45, 45, 0.1f),
                      Slider("左目垂直角度", S::LeftEyeVerticalAngle, -45, 45, 0.1f),
                      Slider("右目水平角度", S::RightEyeHorizontalAngle, -45, 45, 0.1f),
                      Slider("右目垂直角度", S::RightEyeVerticalAngle, -45, 45, 0.1f),
                      Special("リセット", EMenuSpecial::ResetEyeAdjustments)}});
    // ReverbPreset indices 0 to 29 follow these thirty preset names in order.
    pages.push_back(ChoicePage(
        72, S::ReverbPreset,
        {"DEFAULT",         "GENERIC",    "PADDEDCELL",    "ROOM",       "BATHROOM",  "LIVINGROOM",
         "STONEROOM",       "AUDITORIUM", "CONCERTHALL",   "CAVE",       "ARENA",     "HANGAR",
         "CARPETEDHALLWAY", "HALLWAY",    "STONECORRIDOR", "ALLEY",      "FOREST",    "CITY",
         "MOUNTAINS",       "QUARRY",     "PLAIN",         "PARKINGLOT", "SEWERPIPE", "UNDERWATER",
         "SMALLROOM",       "MEDIUMROOM", "LARGEROOM",     "MEDIUMHALL", "LARGEHALL", "PLATE"},
        true));
    // Sorting by number keeps the table ordered whatever the push order; FindMenuPage still scans
    // it from the start.
    std::sort(pages.begin(), pages.end(),
              [](const SMenuPage& a, const SMenuPage& b) { return a.number < b.number; });
    return pages;
}

}  // namespace

std::string GetMenuNoneLabel()
{
    // Converted from UTF-8 to code page 932 on each call, unlike the entry labels, which stay
    // UTF-8 in labelUtf8.
    return text::Utf8ToCp932("＜なし＞");
}

std::string GetMenuFileLabel(std::string_view path)
{
    // The label a file entry shows: the path's file name with its extension removed.
    return filesystem::RemoveExtension(filesystem::GetFileName(path));
}

const std::vector<SMenuPage>& GetMenuPages()
{
    // A function-local static: MakePages runs on the first call, only once even when calls are
    // concurrent, and the table lives to the end of the program. So the returned reference, and
    // the pointers FindMenuPage hands out, stay valid.
    static const std::vector<SMenuPage> pages = MakePages();
    return pages;
}

// Returns null when no page has the number, so callers must check the result before using it.
const SMenuPage* FindMenuPage(int32_t number)
{
    for (const SMenuPage& page : GetMenuPages()) {
        if (page.number == number) return &page;
    }
    return nullptr;
}
