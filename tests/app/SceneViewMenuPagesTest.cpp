// Every page of the menu reached from the top page, and every kind of entry doing what its row
// says: choices, switches and operations by the state they leave and whether the page stays
// open, sliders by the step they move their setting, and the pages of the current character's
// bones, morphs and materials.
#include "SceneViewMenuFixture.h"

#include "app/Config.h"
#include "character/CharacterManager.h"
#include "foundation/FileSystem.h"
#include "graph/RenderParam.h"
#include "model/MaterialFile.h"
#include "model/PolyMaterial.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"
#include "model/PolySkeleton.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace test;

// Fixture for walking the menu with Gene loaded. StartWithGene must run first in each test,
// because it starts the scene that Walk, Config and Render read from.
class SceneViewMenuPagesTest : public SceneViewMenuTest {
protected:
    // Gene as the current character, and something in every list a page shows.
    void StartWithGene()
    {
        namespace fs = std::filesystem;
        // The user files, a voice and a script folder are put in place before Start, so the
        // loading and script pages have at least one entry to list when the menu first builds
        // them.
        LinkUserFiles();
        const fs::path root(m_folder.GetOsPath());
        fs::create_directories(root / "UserFile" / "Voice");
        fs::create_symlink(kWave, root / "UserFile" / "Voice" / "hello.wav");
        m_folder.WriteFile("UserFile/Script/Greeting/main.txt", "");
        Start();
        // kGenePath is relative to the program folder, so it resolves through the symlink that
        // LinkUserFiles made. The IsLoaded check keeps later tests from walking bone, morph or
        // material pages of an empty model.
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
        ASSERT_TRUE(Current().GetModel().IsLoaded());
    }
    // Opens the menu afresh and walks the labels from the top page.
    void Walk(const std::vector<const char*>& path)
    {
        // OpenMenu closes a menu left open by the previous row and reopens it on page 1, so each
        // walk starts from the top page. Choose then waits for any list the chosen entry builds.
        OpenMenu();
        for (const char* label : path) Choose(label);
    }
    // Config gives read-only access, while Render returns the live render parameters. The row
    // lambdas call these at check time, so they see values as they are after the menu acts, not
    // copies taken earlier.
    const CConfig& Config() const { return m_scene.GetConfig(); }
    CRenderParam& Render() { return m_scene.GetRenderParam(); }
};

// The page each way in from the top page leads to. Pages 15 and 46 hang below the headset's
// controllers (page 44), which list none without a headset.
TEST_F(SceneViewMenuPagesTest, EveryPageIsReachedFromTheTopPage)
{
    // Every row below runs in the same scene one after another. A row therefore has to reach its
    // page from the top however the previous row left the menu.
    StartWithGene();
    struct SRow {
        std::vector<const char*> path;
        int32_t page;
    };
    // Each row pairs a path of labels on successive pages with the page it should end on. A page
    // of 0 means the menu closed, for example when the list it would show is empty.
    const SRow rows[] = {
        {{"キャラクター読み込み"}, 2},
        {{"キャラクター読み込み", "ファイル名順"}, 9},
        {{"キャラクター読み込み", "最近読み込んだモデル"}, 16},
        {{"キャラクター読み込み", "作成日時降順"}, 9},
        {{"モーション読み込み"}, 3},
        {{"モーション読み込み", "ファイル名順"}, 10},
        {{"モーション読み込み", "最近読み込んだモーション"}, 17},
        {{"音声読み込み"}, 4},
        {{"音声読み込み", "ファイル名順"}, 11},
        {{"音声読み込み", "最近読み込んだ音声"}, 18},
        {{"音声読み込み", "リップシンク設定"}, 61},
        {{"フィールド読み込み"}, 5},
        {{"フィールド読み込み", "作成日時降順"}, 12},
        {{"フィールド読み込み", "最近読み込んだフィールド"}, 19},
        {{"その他", "ＢＧＭ再生"}, 6},
        {{"その他", "ＢＧＭ再生", "ファイル名順"}, 13},
        {{"その他", "ＢＧＭ再生", "最近読み込んだＢＧＭ"}, 20},
        {{"その他", "プレイヤー読み込み"}, 7},
        {{"その他", "プレイヤー読み込み", "ファイル名順"}, 14},
        {{"その他", "プレイヤー読み込み", "最近読み込んだプレイヤー"}, 21},
        {{"キャラクター設定"}, 8},
        {{"キャラクター設定", "キャラクター切り替え"}, 22},
        {{"キャラクター設定", "キャラクター削除"}, 23},
        {{"キャラクター設定", "モーション同期先設定"}, 24},
        {{"その他", "スクリプト実行"}, 25},
        {{"キャラクター設定", "ボーン選択"}, 26},
        {{"キャラクター設定", "モーフ選択"}, 27},
        {{"キャラクター設定", "法線率設定"}, 28},
        {{"設定"}, 29},
        {{"設定", "移動モード"}, 30},
        {{"その他"}, 31},
        {{"その他", "アプリの終了"}, 32},
        {{"その他", "シーンロード"}, 0},        // no scene saved yet: the empty list closes
        {{"その他", "仮想ウィンドウ選択"}, 0},  // no desktop windows to list
        {{"設定", "レンダリングモード設定"}, 35},
        {{"設定", "ライト設定"}, 36},
        {{"設定", "シャドウ設定"}, 37},
        {{"設定", "アンビエントオクルージョン設定"}, 38},
        {{"設定", "ライトスキャタリング設定"}, 39},
        {{"設定", "トーンマッピング設定"}, 40},
        {{"設定", "エッジ描画設定"}, 41},
        {{"設定", "ＶＲコントローラ設定"}, 42},
        {{"設定", "ＶＲコントローラ設定", "ＶＲ右コントローラ機能設定"}, 43},
        {{"設定", "ＶＲコントローラ設定", "ＶＲコントローラ個別設定"}, 0},  // no controllers
        {{"設定", "Viveハンドトラッキング設定"}, 45},
        {{"設定", "ＶＲカメラ表示設定"}, 47},
        {{"設定", "ＶＲカメラマスク設定"}, 48},
        {{"設定", "ＶＲカメラクロマキー設定"}, 49},
        {{"設定", "カメラ設定"}, 50},
        {{"設定", "カメラ設定", "Ｘ軸回転ロック"}, 51},
        {{"設定", "カメラ設定", "Ｙ軸移動ロック"}, 52},
        {{"設定", "LeapMotion握り機能設定"}, 53},
        {{"設定", "LeapMotion人差し指はじき機能設定"}, 54},
        {{"設定", "LeapMotionミラーリング設定"}, 55},
        {{"設定", "手の衝突判定設定"}, 56},
        {{"設定", "シャドウ設定", "シャドウモード"}, 57},
        {{"設定", "シャドウ設定", "シャドウマップ解像度"}, 58},
        {{"キャラクター設定", "インタラクション設定"}, 59},
        {{"キャラクター設定", "物理設定"}, 60},
        {{"設定", "プレイヤー物理設定"}, 62},
        {{"設定", "水面バンプ設定"}, 63},
        {{"設定", "流体使用設定"}, 64},
        {{"設定", "流体粒子サイズ設定"}, 65},
        {{"設定", "流体量設定"}, 66},
        {{"設定", "流体色設定"}, 67},
        {{"設定", "仮想ウィンドウマウスカーソル表示設定"}, 68},
        {{"設定", "フィールドボーン・剛体読み込み設定"}, 69},
        {{"設定", "モーフィング処理方式"}, 70},
        {{"設定", "HMD瞳孔補正設定"}, 71},
        {{"設定", "３Ｄサウンドリバーブ設定"}, 72},
    };
    // For a closing row such as scene loading with nothing saved, the page must be 0 and
    // IsMenuOpen false. For every other row the menu must still be open on the expected page.
    for (const SRow& row : rows) {
        // The trace carries the last label of the path, so a failure names the row it came from.
        SCOPED_TRACE(row.path.back());
        Walk(row.path);
        EXPECT_EQ(Page(), row.page);
        EXPECT_EQ(m_scene.IsMenuOpen(), row.page != 0);
    }
}

TEST_F(SceneViewMenuPagesTest, EachChoiceSwitchAndOperationDoesWhatItsRowSays)
{
    // Rows mutate shared state one after another: the camera, field placement, config switches and
    // Gene's pose. A row's check must hold after every earlier row has run.
    StartWithGene();
    CSceneView& scene = m_scene;
    CCharacter& gene = Current();
    // The toggling switches are read before any row runs, so their rows can check that the value
    // flipped, whatever it started as. If hideWindowWhileHandTracking starts true, the row passes
    // only when it becomes false.
    const bool hideWindow = Config().hideWindowWhileHandTracking;
    const bool heightLock = Config().heightLock;
    const bool rotationCorrection = Config().cameraRotationCorrection;
    const bool cameraMotion = Config().useCameraMotion;
    struct SRow {
        std::vector<const char*> path;
        const char* entry;
        // pageAfter is the page the menu shows after the chosen entry. It is 35 or another number
        // for entries that keep their page open, and 0 for those that close the menu.
        int32_t pageAfter;  // 0: the menu closed
        // prepare moves state away from what the entry will set, so a reset or choice can be told
        // apart from a value that was already there. isDone is evaluated only after the entry is
        // chosen.
        std::function<void()> prepare;
        std::function<bool()> isDone;
    };
    // Shared no-op for rows whose entry needs no setup.
    const std::function<void()> none = [] {};
    const SRow rows[] = {
        {{"設定", "レンダリングモード設定"},
         "MMDレンダリング",
         35,
         none,
         [&] {
             // With the light and shadow rate of MMD-style rendering, as the J key gives.
             return Render().physicallyBased == 0 && Render().shadowRate == 0.8f &&
                    Render().lightColour[0] == 154.0f / 255.0f;
         }},
        {{"設定", "エッジ描画設定"}, "描画する", 0, none, [&] { return Render().outlineOn == 1; }},
        {{"設定", "シャドウ設定", "シャドウモード"},
         "シャドウ off",
         0,
         none,
         [&] { return scene.GetShadowMode() == 0; }},
        {{"設定", "シャドウ設定", "シャドウマップ解像度"},
         "×４",
         0,
         none,
         [&] { return Config().shadowMapSizeLevel == 2; }},
        {{"設定", "アンビエントオクルージョン設定"},
         "アンビエントオクルージョン使用",
         38,
         none,
         [&] { return Config().ambientOcclusion; }},
        {{"設定", "Viveハンドトラッキング設定"},
         "使用する",
         45,
         none,
         [&] { return Config().viveHandTracking; }},
        {{"設定", "Viveハンドトラッキング設定"},
         "使用中はウィンドウ側を非表示にする",
         45,
         none,
         [&] { return Config().hideWindowWhileHandTracking != hideWindow; }},
        {{"設定", "ＶＲカメラクロマキー設定"},
         "使用する",
         49,
         none,
         [&] { return Config().headsetCameraColorKey; }},
        {{"設定", "LeapMotion握り機能設定"},
         "なし",
         0,
         none,
         [&] { return Config().leapHandFunction == 0; }},
        {{"設定", "LeapMotion人差し指はじき機能設定"},
         "流体発射",
         0,
         none,
         [&] { return Config().leapHandAction == 1; }},
        {{"設定", "LeapMotionミラーリング設定"},
         "ミラーリングする",
         0,
         none,
         [&] { return Config().leapMotionMirroring; }},
        {{"設定", "手の衝突判定設定"}, "使用する", 0, none, [&] { return Config().handContact; }},
        {{"設定", "水面バンプ設定"},
         "バンプマッピング",
         63,
         none,
         [&] { return !Config().reliefMapping && Render().reliefMappingOn == 0; }},
        {{"設定", "流体使用設定"}, "使用する", 0, none, [&] { return Config().fluidEnabled; }},
        {{"設定", "流体粒子サイズ設定"}, "特大", 0, none, [&] { return Config().fluidScale == 0; }},
        {{"設定", "流体量設定"}, "普通", 0, none, [&] { return Config().fluidQuality == 2; }},
        {{"設定", "流体色設定"},
         "チョコレート色",
         0,
         none,
         [&] {
             // The three colour channels are compared with ==, so the stored values must equal
             // these float literals exactly.
             const float* c = Config().fluidColor;
             return c[0] == 1.0f && c[1] == 0.4f && c[2] == 0.8f;
         }},
        {{"設定", "仮想ウィンドウマウスカーソル表示設定"},
         "表示しない",
         0,
         none,
         [&] { return !Config().displayScreenCursor; }},
        {{"設定", "フィールドボーン・剛体読み込み設定"},
         "使用する",
         69,
         none,
         [&] { return Config().pmxFieldOption; }},
        {{"設定", "モーフィング処理方式"},
         "CPU",
         70,
         none,
         [&] { return Config().morphingMode == 1; }},
        {{"設定", "HMD瞳孔補正設定"},
         "リセット",
         0,
         [&] {
             // Two eye adjustments are made non-zero first, so the reset has something to clear.
             scene.SetMenuSetting(EMenuSetting::LeftEyeVertical, 0.02f);
             scene.SetMenuSetting(EMenuSetting::RightEyeHorizontalAngle, 30.0f);
         },
         [&] {
             // All twelve adjustment values must be zero after the reset, not only the two that
             // prepare changed.
             const float* eyes = Config().headsetCameraEyeAdjustments;
             return std::all_of(eyes, eyes + 12, [](float value) { return value == 0.0f; });
         }},
        {{"設定", "３Ｄサウンドリバーブ設定"},
         "PLATE",
         72,
         none,
         [&] {
             // The preset must reach both the saved config and the running sound device. A value
             // of 29 in only one of them fails the row.
             return Config().reverbPreset == 29 && scene.GetSoundDevice()->GetReverbPreset() == 29;
         }},
        {{"設定", "カメラ設定"},
         "回転補正切り替え",
         0,
         none,
         [&] { return Config().cameraRotationCorrection != rotationCorrection; }},
        {{"設定", "カメラ設定"},
         "カメラモーションの使用切り替え",
         0,
         none,
         [&] { return Config().useCameraMotion != cameraMotion; }},
        {{"設定", "カメラ設定"},
         "パースペクティブ設定の初期化",
         0,
         [&] { scene.SetMenuSetting(EMenuSetting::FieldOfView, 70.0f); },
         [&] {
             // The prepare step set the field of view to 70. After the reset the config must hold
             // 45 again, along with the near and far planes, and the live projection must show 45
             // too.
             return Config().nearPlane == 0.01f && Config().farPlane == 500.0f &&
                    Config().fieldOfView == 45.0f &&
                    scene.GetProjection().GetFieldOfView() == 45.0f;
         }},
        {{"設定", "カメラ設定"},
         "回転の初期化",
         0,
         [&] {
             // One radian about the vertical axis gives a rotation that is not the identity, so
             // the check that follows can only pass if the entry reset it.
             scene.GetCamera().SetRotation(geometry::RotationAxis({0, 1, 0}, 1.0f));
         },
         [&] {
             const geometry::SQuaternion& q = scene.GetCamera().GetRotation();
             // For a unit quaternion, w == 1 means no rotation. The notification text confirms
             // that the menu's own reset ran.
             return q.w == 1.0f && scene.GetNotificationText() == Sjis("カメラ回転の初期化");
         }},
        {{"設定", "カメラ設定", "Ｙ軸移動ロック"},
         "ロックしない",
         0,
         none,
         [&] {
             // The expected notification depends on the lock's state before the row. If it was
             // locked, choosing the entry unlocks it and shows the release text; if not, it locks
             // and shows the lock text.
             return Config().heightLock != heightLock &&
                    scene.GetNotificationText() ==
                        Sjis(heightLock ? "カメラＹ軸移動ロック解除" : "カメラＹ軸移動ロック");
         }},
        // Operation modes, the headset's controllers and camera keep their pages open.
        {{"設定", "移動モード"},
         "キャラクター移動モード",
         30,
         none,
         [&] { return scene.GetCommands().GetOperationMode() == CSceneCommands::kCharacterMove; }},
        // Without a hand source the Leap Motion mode cannot be chosen.
        {{"設定", "移動モード"},
         "LeapMotion移動モード",
         30,
         none,
         [&] { return scene.GetCommands().GetOperationMode() == CSceneCommands::kCharacterMove; }},
        {{"設定", "ＶＲコントローラ設定", "ＶＲ右コントローラ機能設定"},
         "Ｙ軸移動",
         43,
         none,
         [] { return true; }},
        {{"設定", "ＶＲカメラ表示設定"}, "ＶＲカメラ", 47, none, [] { return true; }},
        {{"設定", "ＶＲカメラマスク設定"}, "使用しない", 48, none, [] { return true; }},
        {{"設定", "プレイヤー物理設定"}, "すべて", 0, none, [] { return true; }},
        {{"キャラクター設定", "インタラクション設定"},
         "こっちを見る",
         59,
         none,
         [&] { return gene.GetInteraction().isLookAtMe; }},
        {{"キャラクター設定", "物理設定"},
         "すべて",
         0,
         none,
         [&] { return gene.GetModel().GetAdjustBoneMode() == 2; }},
        {{"音声読み込み", "リップシンク設定"}, "有効", 0, none, [&] { return gene.IsLipSync(); }},
        {{"キャラクター設定"},
         "位置初期化",
         0,
         [&] { gene.SetPosition(1.0f, 0.0f, 2.0f); },
         [&] { return geometry::Length(gene.GetPosition()) == 0.0f; }},
        {{"キャラクター設定"},
         "回転初期化",
         0,
         [&] { gene.SetRotation(0.0f, 90.0f, 0.0f); },
         [&] { return gene.GetRotation().w == 1.0f; }},
        {{"フィールド読み込み"},
         "位置回転初期化",
         0,
         [&] {
             // A non-default position and orientation are set so the placement reset is visible.
             // Only x and z of the position and w of the orientation are checked, through the
             // scene record.
             scene.SetFieldPlacement({1, 2, 3}, {0, 1, 0, 0});
         },
         [&] {
             const SSceneFile record = scene.MakeSceneRecord();
             return record.fieldPosition.x == 0 && record.fieldPosition.z == 0 &&
                    record.fieldOrientation.w == 1;
         }},
        {{"その他", "アプリの終了"}, "キャンセル", 0, none, [&] { return m_window.IsOpen(); }},
    };
    // The order matters: prepare runs before Walk, because Walk and Choose are what trigger the
    // entry whose effect prepare sets up to detect.
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.entry);
        row.prepare();
        Walk(row.path);
        Choose(row.entry);
        EXPECT_EQ(Page(), row.pageAfter);
        EXPECT_TRUE(row.isDone());
    }
}

// One frame of 50 ms held right (or left at the top): 0.001 × 50 × the range × the row's factor.
TEST_F(SceneViewMenuPagesTest, EachSliderMovesItsSettingByItsStep)
{
    // The slider rows share one scene too. Each reads its value just before holding, so the drift
    // left by earlier rows does not matter.
    StartWithGene();
    CSceneView& scene = m_scene;
    CPolyObject& gene = Current().GetModel();
    struct SRow {
        std::vector<const char*> path;
        const char* entry;
        // minimum and maximum are the slider's range; factor scales the step per slider.
        float minimum;
        float maximum;
        float factor;
        std::function<float()> value;
    };
    const SRow rows[] = {
        {{"設定"},
         "音量設定",
         0,
         1,
         0.5f,
         [&] { return scene.GetSoundDevice()->GetMasterVolume(); }},
        {{"設定"},
         "流体発射Ｙオフセット（カメラ）",
         -0.5f,
         0.5f,
         0.5f,
         [&] { return Config().fluidEmitHeight; }},
        // Thirty times the step over 120 degrees.
        {{"設定"},
         "流体発射角度（カメラ）",
         -60,
         60,
         30.0f / 120.0f,
         [&] { return Config().fluidEmitPitch; }},
        {{"設定"}, "重力設定", 0, 9.8f, 0.5f, [&] { return scene.GetGravity(); }},
        {{"設定", "ライト設定"},
         "ライトベクトル　Ｙ軸回転",
         0,
         360,
         0.5f,
         [&] { return scene.MakeSceneRecord().lightAngles[0]; }},
        {{"設定", "ライト設定"}, "ライト強度", 0, 3, 0.5f, [&] { return Render().lightIntensity; }},
        {{"設定", "ライト設定"}, "ライト色Ｇ", 0, 2, 0.5f, [&] { return Render().lightColour[1]; }},
        {{"設定", "シャドウ設定"}, "シャドウ率", 0, 1, 0.5f, [&] { return Render().shadowRate; }},
        {{"設定", "シャドウ設定"},
         "シャドウ色Ｂ",
         0,
         1,
         0.5f,
         [&] { return Render().shadowColour[2]; }},
        {{"設定", "アンビエントオクルージョン設定"},
         "率",
         0,
         1,
         0.5f,
         [&] { return Config().ambientOcclusionParameter; }},
        {{"設定", "ライトスキャタリング設定"},
         "距離",
         20,
         500,
         0.5f,
         [&] { return Render().distance; }},
        {{"設定", "ライトスキャタリング設定"},
         "太陽色Ｒ",
         0,
         3,
         0.5f,
         [&] { return Render().sunColour[0]; }},
        {{"設定", "トーンマッピング設定"},
         "ToeNumerator",
         0,
         1,
         0.5f,
         [&] { return Render().toeNumerator; }},
        {{"設定", "トーンマッピング設定"},
         "WhitePoint",
         0,
         3,
         0.5f,
         [&] { return Render().whitePoint; }},
        {{"設定", "ＶＲカメラクロマキー設定"},
         "閾値",
         0,
         1,
         0.5f,
         [&] { return Config().colorKeyValues[4]; }},
        {{"設定", "カメラ設定"},
         "視野角（ウィンドウモードのみ）",
         20,
         80,
         0.5f,
         [&] { return scene.GetProjection().GetFieldOfView(); }},
        {{"設定", "カメラ設定"},
         "後方クリップ面距離",
         200,
         2000,
         0.5f,
         [&] { return Config().farPlane; }},
        {{"設定", "流体色設定"},
         "メタリック",
         0,
         1,
         0.5f,
         [&] { return Config().fluidParameters[2]; }},
        {{"設定", "HMD瞳孔補正設定"},
         "右目垂直角度",
         -45,
         45,
         0.1f,
         [&] { return Config().headsetCameraEyeAdjustments[10]; }},
        {{"キャラクター設定"},
         "キャラクター拡大率",
         1,
         30,
         0.25f,
         [&] { return gene.GetDrawingScaleFactor(0); }},
        {{"キャラクター設定"},
         "キャラクター縮小率",
         0.01f,
         1,
         0.25f,
         [&] { return gene.GetDrawingScaleFactor(1); }},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.entry);
        Walk(row.path);
        MoveTo(IndexOf(row.entry));
        const float before = row.value();
        // Worked example for the volume row: range 1, factor 0.5, so the step is 1 × 0.05 × 0.5 =
        // 0.025. For the fluid angle row: range 120, factor 0.25, so the step is 1.5.
        const float step = (row.maximum - row.minimum) * 0.05f * row.factor;
        // If a step right would pass the maximum, the slider is held left instead. A value already
        // at its top still moves by a full step, without being clamped.
        const bool isRight = before + step <= row.maximum;
        Hold(isRight, 1);
        // The tolerance scales with the range. For the far plane (range 1800), it allows 1.8 of
        // error against a step of 45.
        EXPECT_NEAR(row.value(), before + (isRight ? step : -step),
                    1e-3f * (row.maximum - row.minimum));
    }
}

TEST_F(SceneViewMenuPagesTest, TheBonePageChoosesTheOperatedBoneAndEnablesBones)
{
    // The bone page lists one label per bone, in skeleton order, so a list index is also a bone
    // index.
    StartWithGene();
    Walk({"キャラクター設定", "ボーン選択"});
    const CPolySkeleton& skeleton = Current().GetModel().GetSkeleton();
    ASSERT_EQ(Labels().size(), skeleton.GetBoneCount());
    EXPECT_EQ(Labels()[3], skeleton.GetBone(3).name);
    MoveTo(3);
    // Enter makes bone 3 the operated bone and leaves the page open on 26, with a circle mark on
    // that row.
    m_scene.MenuConfirm();
    EXPECT_EQ(m_scene.GetSelectedBone(), skeleton.GetBone(3).name);
    EXPECT_EQ(Page(), 26);
    EXPECT_EQ(Menu().GetMenu().GetItem(3).GetMark(), CMenuItem::kMarkCircle);
    MoveTo(4);
    // Right on another bone marks it with a cross and adds it to the enabled set. Left then
    // removes it from the set and leaves the mark empty.
    Hold(true, 1);
    EXPECT_EQ(Menu().GetMenu().GetItem(4).GetMark(), CMenuItem::kMarkCross);
    EXPECT_EQ(Menu().GetEnabledBones().count(skeleton.GetBone(4).name), 1u);
    Hold(false, 1);
    EXPECT_EQ(Menu().GetMenu().GetItem(4).GetMark(), CMenuItem::kMarkEmpty);
    EXPECT_EQ(Menu().GetEnabledBones().count(skeleton.GetBone(4).name), 0u);
}

TEST_F(SceneViewMenuPagesTest, TheMorphPageHandsEachMorphBetweenMenuAndMotion)
{
    StartWithGene();
    Walk({"キャラクター設定", "モーフ選択"});
    const std::vector<SMorphWeightEntry>& weights =
        Current().GetModel().GetMorphWeights().GetWeightList();
    // One label per morph, in weight-list order. weights is a reference to the live list, so it
    // reflects changes the menu makes.
    ASSERT_EQ(Labels().size(), weights.size());
    const int32_t index = 2;
    MoveTo(index);
    ASSERT_EQ(Menu().GetMenu().GetItem(index).GetMark(), CMenuItem::kMarkCircle);
    // The menu's morph moves by 0.0005 per millisecond.
    Hold(true, 2);
    // Two frames of 50 ms at 0.0005 per millisecond give 2 × 50 × 0.0005 = 0.05. The weight and
    // the row's value move together.
    EXPECT_NEAR(weights[index].weight, 0.05f, 1e-5f);
    EXPECT_NEAR(Menu().GetMenu().GetItem(index).GetValue(), 0.05f, 1e-5f);
    // Enter hands it to the motion (weight −1), where adjusting does nothing; again takes it back.
    m_scene.MenuConfirm();
    EXPECT_EQ(Menu().GetMenu().GetItem(index).GetMark(), CMenuItem::kMarkCross);
    // While the motion owns the morph, its weight reads −1 and holding right leaves it unchanged.
    EXPECT_EQ(weights[index].weight, -1.0f);
    Hold(true, 1);
    EXPECT_EQ(weights[index].weight, -1.0f);
    m_scene.MenuConfirm();
    // Taking the morph back from the motion sets the weight to 0, not the 0.05 set earlier.
    EXPECT_EQ(weights[index].weight, 0.0f);
    EXPECT_EQ(Page(), 27);
}

TEST_F(SceneViewMenuPagesTest, TheMaterialPageSetsNormalRatesAndKeepsThemWhenLeft)
{
    StartWithGene();
    Walk({"キャラクター設定", "法線率設定"});
    const auto& materials = Current().GetModel().GetMaterials();
    ASSERT_EQ(Labels().size(), materials.size());
    MoveTo(1);
    const float before = materials[1]->normalRate;
    Hold(true, 1);
    // One 50 ms frame adds 0.025 to the normal rate, capped at 1.
    EXPECT_NEAR(materials[1]->normalRate, std::min(before + 0.025f, 1.0f), 1e-5f);
    const std::string file = CMaterialFile::GetPath(kGenePath);
    // The material file is not written while the page is open. Closing the menu with ToggleMenu
    // writes it, with the changed rate at the same index.
    EXPECT_FALSE(filesystem::FileExists(file));
    m_scene.ToggleMenu();
    ASSERT_TRUE(filesystem::FileExists(file));
    CMaterialFile saved;
    ASSERT_TRUE(saved.Load(kGenePath));
    ASSERT_EQ(saved.normalRates.size(), materials.size());
    EXPECT_NEAR(saved.normalRates[1], materials[1]->normalRate, 1e-6f);
}

TEST_F(SceneViewMenuPagesTest, TheVoiceSliderFollowsTheVoiceAndSeeksWhenReleased)
{
    StartWithGene();
    ASSERT_TRUE(m_scene.LoadVoice(kMusicPath));
    // The voice is played from the music file in the user folders. The pointer is taken after
    // loading and used through the rest of the test.
    const sound::CSoundBuffer* voice = Current().GetVoice();
    ASSERT_NE(voice, nullptr);
    Walk({"音声読み込み"});
    const int32_t index = IndexOf("音声再生位置");
    MoveTo(index);
    const CMenuItem& slider = Menu().GetMenu().GetItem(static_cast<size_t>(index));
    // A quarter of a second played: the slider follows the voice.
    std::vector<float> stereo(2 * 12000);
    ASSERT_TRUE(m_scene.RenderSound(stereo.data(), 12000));
    // One frame lets the slider pick up the play position that rendering the sound advanced.
    ASSERT_TRUE(FrameAfter(0.02));
    // The play position as a fraction of the voice's length, which is the unit the slider shows.
    const auto fraction = [voice] {
        return static_cast<float>(voice->GetPlayPosition()) /
               static_cast<float>(voice->GetFrames());
    };
    ASSERT_GT(fraction(), 0.0f);
    EXPECT_NEAR(slider.GetValue(), fraction(), 1e-5f);
    // Held right, only the slider moves: 0.001 × 50 × a quarter of the range.
    const float before = slider.GetValue();
    // The play position is recorded before holding, so the test can show that the hold moves only
    // the slider.
    const uint32_t held = voice->GetPlayPosition();
    Hold(true, 1);
    // Range 1 at a quarter factor for one 50 ms frame: 0.001 × 50 × 0.25 = 0.0125.
    EXPECT_NEAR(slider.GetValue(), before + 0.0125f, 1e-5f);
    EXPECT_EQ(voice->GetPlayPosition(), held);
    // Released: the voice jumps to the slider's fraction of its length.
    ASSERT_TRUE(FrameAfter(0.02));
    // A frame without the hold counts as the release, so the voice seeks to the slider's fraction.
    // The looser tolerance allows for the position being a whole frame count.
    EXPECT_NEAR(fraction(), before + 0.0125f, 1e-3f);
}

}  // namespace
