// The in-scene menu as the user meets it: the scene view running headless, driven by the keys
// and commands that reach the menu, with real models, motions, stages, music and scene files.
#include "SceneViewMenuFixture.h"

#include "app/Config.h"
#include "character/CharacterManager.h"
#include "foundation/PathString.h"
#include "model/PolyObject.h"
#include "scenefile/SceneFileReader.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace test;

TEST_F(SceneViewMenuTest, SpaceOpensTheTopPageAndClosesTheMenu)
{
    Start();
    EXPECT_FALSE(m_scene.IsMenuOpen());
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    ASSERT_TRUE(m_scene.IsMenuOpen());
    EXPECT_EQ(Page(), 1);
    const std::vector<std::string> top = {Sjis("キャラクター読み込み"),
                                          Sjis("モーション読み込み"),
                                          Sjis("音声読み込み"),
                                          Sjis("キャラクター設定"),
                                          Sjis("フィールド読み込み"),
                                          Sjis("設定"),
                                          Sjis("その他")};
    EXPECT_EQ(Labels(), top);
    // Enter opens the page the entry names; Space closes from any page.
    Choose("設定");
    EXPECT_EQ(Page(), 29);
    EXPECT_EQ(Labels().size(), 35u);
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    EXPECT_FALSE(m_scene.IsMenuOpen());
    EXPECT_TRUE(Labels().empty());
    // Enter on a closed menu does nothing.
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    EXPECT_FALSE(m_scene.IsMenuOpen());
}

// The whole road of a user who fills a scene from the menu alone and saves it.
TEST_F(SceneViewMenuTest, AUserLoadsModelMotionStageAndMusicAndSavesTheSceneFromTheMenu)
{
    LinkUserFiles();
    Start();

    OpenMenu();
    Choose("キャラクター読み込み");
    Choose("ファイル名順");
    ASSERT_EQ(Page(), 9);
    EXPECT_EQ(Labels(), (std::vector<std::string>{Sjis("＜なし＞"), "Gene"}));
    Choose("Gene");
    ASSERT_NE(m_scene.GetSelectedCharacter(), nullptr);
    EXPECT_TRUE(Current().GetModel().IsLoaded());
    EXPECT_EQ(Current().GetModel().GetPath(), kGenePath);
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries().front(), kGenePath);
    // The list stays open after a load.
    EXPECT_EQ(Page(), 9);

    OpenMenu();
    Choose("モーション読み込み");
    Choose("ファイル名順");
    Choose("stand");
    EXPECT_EQ(Current().GetModel().GetMotionPath(), kMotionPath);

    OpenMenu();
    Choose("フィールド読み込み");
    Choose("ファイル名順");
    Choose("ninja");
    EXPECT_EQ(m_scene.GetFieldPath(), kStagePath);
    ASSERT_NE(m_scene.GetField(), nullptr);
    EXPECT_TRUE(m_scene.GetField()->IsLoaded());

    OpenMenu();
    Choose("その他");
    Choose("ＢＧＭ再生");
    Choose("ファイル名順");
    Choose("Front_Center");
    ASSERT_NE(m_scene.GetMusic(), nullptr);
    EXPECT_TRUE(m_scene.GetMusic()->IsPlaying());

    OpenMenu();
    Choose("その他");
    Choose("シーンセーブ");
    EXPECT_FALSE(m_scene.IsMenuOpen());
    const std::string scenePath = m_scene.GetCurrentScenePath();
    ASSERT_FALSE(scenePath.empty());
    SSceneFile scene;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Load(scenePath, scene)) << reader.GetErrorText();
    ASSERT_EQ(scene.characters.size(), 1u);
    EXPECT_EQ(scene.characters[0].modelPath, kGenePath);
    EXPECT_EQ(scene.characters[0].motionPath, kMotionPath);
    EXPECT_EQ(scene.fieldPath, kStagePath);
    EXPECT_EQ(scene.musicPath, kMusicPath);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(FrameAfter(0.02));
}

TEST_F(SceneViewMenuTest, ASceneSavedFromTheMenuLoadsAgainFromItsScenePage)
{
    LinkUserFiles();
    Start();
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
    OpenMenu();
    Choose("その他");
    Choose("シーンセーブ");
    const std::string saved = m_scene.GetCurrentScenePath();
    ASSERT_FALSE(saved.empty());
    m_scene.RemoveAllCharacters();
    ASSERT_EQ(m_scene.GetCharacterManager()->GetCount(), 0u);

    OpenMenu();
    Choose("その他");
    Choose("シーンロード");
    ASSERT_EQ(Page(), 33);
    const std::string name = filesystem::RemoveExtension(filesystem::GetFileName(saved));
    Choose(text::Cp932ToUtf8(name).c_str());
    ASSERT_EQ(m_scene.GetCharacterManager()->GetCount(), 1u);
    EXPECT_EQ(Current().GetModel().GetPath(), kGenePath);
    // The scene page stays open and reopens at the scene chosen last.
    EXPECT_EQ(Page(), 33);
    EXPECT_EQ(Menu().GetLastChosen(CMainMenu::kChosenScene), saved);

    // Saving over it keeps the one file.
    OpenMenu();
    Choose("その他");
    Choose("シーン上書きセーブ");
    EXPECT_EQ(m_scene.GetCurrentScenePath(), saved);
}

TEST_F(SceneViewMenuTest, ADamagedSceneShowsItsErrorAndKeepsTheScene)
{
    LinkUserFiles();
    m_folder.WriteFile("Setting/damaged.scn", "SCN");
    Start();
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
    OpenMenu();
    Choose("その他");
    Choose("シーンロード");
    Choose("damaged");
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_EQ(m_scene.GetShownErrorText(),
              Sjis("シーンファイル【 Setting\\damaged.scn 】\nの読み込みに失敗しました"));
    EXPECT_EQ(Page(), 33);
    EXPECT_EQ(Current().GetModel().GetPath(), kGenePath);
}

TEST_F(SceneViewMenuTest, CharactersAreAddedSwitchedAndDeleted)
{
    LinkUserFiles();
    Start();
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
    CCharacterManager& characters = *m_scene.GetCharacterManager();

    OpenMenu();
    Choose("キャラクター設定");
    Choose("キャラクター追加");
    // A new character, current and empty, and the model page to fill it.
    ASSERT_EQ(characters.GetCount(), 2u);
    EXPECT_EQ(characters.GetCurrentIndex(), 1);
    EXPECT_EQ(Page(), 2);

    OpenMenu();
    Choose("キャラクター設定");
    Choose("キャラクター切り替え");
    ASSERT_EQ(Page(), 22);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gene", Sjis("＜なし＞")}));
    EXPECT_EQ(Menu().GetMenu().GetSelected(), 1);
    Choose("Gene");
    EXPECT_EQ(characters.GetCurrentIndex(), 0);
    EXPECT_FALSE(m_scene.IsMenuOpen());

    // The motion link page puts "none" first.
    OpenMenu();
    Choose("キャラクター設定");
    Choose("モーション同期先設定");
    ASSERT_EQ(Page(), 24);
    EXPECT_EQ(Labels().size(), 3u);
    MoveTo(2);
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    EXPECT_EQ(characters.GetCharacter(0)->GetMotionSyncTarget(), 1);

    OpenMenu();
    Choose("キャラクター設定");
    Choose("キャラクター削除");
    ASSERT_EQ(Page(), 23);
    MoveTo(0);
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    ASSERT_EQ(characters.GetCount(), 1u);
    EXPECT_FALSE(characters.GetCharacter(0)->GetModel().IsLoaded());
    EXPECT_EQ(characters.GetCurrentIndex(), 0);
    // The last character is never deleted.
    OpenMenu();
    Choose("キャラクター設定");
    Choose("キャラクター削除");
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    EXPECT_EQ(characters.GetCount(), 1u);
}

TEST_F(SceneViewMenuTest, ASliderChangesItsSettingAtOnceAndTheConfigurationKeepsIt)
{
    Start();
    OpenMenu();
    Choose("設定");
    MoveTo(IndexOf("音量設定"));
    const CMenuItem& volume = Menu().GetMenu().GetItem(0);
    ASSERT_TRUE(volume.IsValueItem());
    EXPECT_EQ(volume.GetValue(), 1.0f);
    // 50 ms left: 0.001 × 50 × half the range 0 … 1 = 0.025 a frame; Shift three times that,
    // Ctrl a quarter.
    Hold(false, 4);
    EXPECT_NEAR(m_scene.GetConfig().masterVolume, 0.9f, 1e-5f);
    m_scene.AdjustMenu(-0.05f, false, true);
    EXPECT_NEAR(m_scene.GetConfig().masterVolume, 0.825f, 1e-5f);
    m_scene.AdjustMenu(0.05f, true, false);
    EXPECT_NEAR(m_scene.GetConfig().masterVolume, 0.83125f, 1e-5f);
    EXPECT_NEAR(volume.GetValue(), 0.83125f, 1e-5f);
    EXPECT_NEAR(m_scene.GetSoundDevice()->GetMasterVolume(), 0.83125f, 1e-5f);
    // Enter on a slider does nothing.
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    EXPECT_EQ(Page(), 29);

    // Gravity: half the step times its range 0 … 9.8; held right it stops at the top.
    MoveTo(IndexOf("重力設定"));
    Hold(false, 2);
    EXPECT_NEAR(m_scene.GetGravity(), 9.8f - 2 * 0.05f * 9.8f * 0.5f, 1e-4f);
    Hold(true, 10);
    EXPECT_FLOAT_EQ(m_scene.GetGravity(), 9.8f);

    m_scene.SaveFileLists();
    CConfig saved;
    ASSERT_TRUE(saved.Load(CSceneView::kRunWindow));
    EXPECT_NEAR(saved.masterVolume, 0.83125f, 1e-5f);
}

TEST_F(SceneViewMenuTest, ChoicePagesMarkTheCurrentChoiceAndCloseOrStayAsTheirRowSays)
{
    Start();
    OpenMenu();
    Choose("設定");
    Choose("３Ｄサウンドリバーブ設定");
    ASSERT_EQ(Page(), 72);
    EXPECT_EQ(Menu().GetMenu().GetItem(0).GetMark(), CMenuItem::kMarkCircle);
    EXPECT_EQ(Menu().GetMenu().GetItem(3).GetMark(), CMenuItem::kMarkEmpty);
    Choose("CAVE");
    // The reverb page stays open with its marks moved.
    EXPECT_EQ(Page(), 72);
    EXPECT_EQ(m_scene.GetConfig().reverbPreset, 9);
    EXPECT_EQ(Menu().GetMenu().GetItem(9).GetMark(), CMenuItem::kMarkCircle);
    EXPECT_EQ(Menu().GetMenu().GetItem(0).GetMark(), CMenuItem::kMarkEmpty);

    // The shadow mode closes the menu.
    OpenMenu();
    Choose("設定");
    Choose("シャドウ設定");
    Choose("シャドウモード");
    Choose("シャドウ all");
    EXPECT_EQ(m_scene.GetShadowMode(), 2u);
    EXPECT_FALSE(m_scene.IsMenuOpen());

    // Either lock entry flips the lock: "lock" twice leaves it as it was.
    const bool pitchLock = m_scene.GetConfig().pitchLock;
    for (int i = 0; i < 2; ++i) {
        OpenMenu();
        Choose("設定");
        Choose("カメラ設定");
        Choose("Ｘ軸回転ロック");
        Choose("ロックする");
        EXPECT_EQ(m_scene.GetConfig().pitchLock, i == 0 ? !pitchLock : pitchLock);
        EXPECT_EQ(m_scene.GetNotificationText(),
                  Sjis(m_scene.GetConfig().pitchLock ? "カメラＸ軸回転ロック"
                                                     : "カメラＸ軸回転ロック解除"));
    }
}

TEST_F(SceneViewMenuTest, FavoritesAndRecentListsFollowTheMenu)
{
    LinkUserFiles();
    m_folder.WriteFile("UserFile/Model/Other/Other.pmx", "not a model");
    Start();
    OpenMenu();
    Choose("キャラクター読み込み");
    Choose("ファイル名順");
    ASSERT_EQ(Labels(), (std::vector<std::string>{Sjis("＜なし＞"), "Gene", "Other"}));
    // Right marks Gene and makes it a favourite.
    MoveTo(1);
    Hold(true, 2);
    EXPECT_EQ(Menu().GetMenu().GetItem(1).GetMark(), CMenuItem::kMarkCircle);
    const auto& favorites = m_scene.GetMenuFileList(EMenuFileKind::Model, true);
    EXPECT_EQ(favorites, (std::vector<std::string>{kGenePath}));
    // A file that does not load leaves the recent list; one that loads enters it.
    Choose("Other");
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_TRUE(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries().empty());
    Choose("Gene");
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries(),
              (std::vector<std::string>{kGenePath}));

    // The favourites page lists only Gene; reopening selects the file chosen last.
    OpenMenu();
    Choose("キャラクター読み込み");
    Choose("お気に入り");
    EXPECT_EQ(Labels(), (std::vector<std::string>{Sjis("＜なし＞"), "Gene"}));
    EXPECT_EQ(Menu().GetMenu().GetSelected(), 1);
    // Left removes it.
    Hold(false, 1);
    EXPECT_TRUE(favorites.empty());
    EXPECT_EQ(Menu().GetMenu().GetItem(1).GetMark(), CMenuItem::kMarkNone);

    // The recent page lists the recent models after "none"; "none" empties the character.
    OpenMenu();
    Choose("キャラクター読み込み");
    Choose("最近読み込んだモデル");
    ASSERT_EQ(Page(), 16);
    EXPECT_EQ(Labels(), (std::vector<std::string>{Sjis("＜なし＞"), kGenePath}));
    EXPECT_EQ(Menu().GetMenu().GetSelected(), 1);
    MoveTo(0);
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    EXPECT_FALSE(Current().GetModel().IsLoaded());

    // Music that does not open leaves the recent music list.
    m_folder.WriteFile("UserFile/BGM/broken.wav", "RIFF");
    OpenMenu();
    Choose("その他");
    Choose("ＢＧＭ再生");
    Choose("ファイル名順");
    Choose("broken");
    EXPECT_TRUE(m_scene.GetRecentList(CSceneView::kRecentBGM).GetEntries().empty());
    Choose("Front_Center");
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentBGM).GetEntries(),
              (std::vector<std::string>{kMusicPath}));

    // The lists are saved with the configuration.
    m_scene.SaveFileLists();
    EXPECT_EQ(m_folder.ReadFile("Setting/RecentModelFileNameList.txt"),
              std::string(kGenePath) + "\r\n");
}

TEST_F(SceneViewMenuTest, WhileAListIsBuiltTheMenuIgnoresInputAndAnEmptyFolderCloses)
{
    LinkUserFiles();
    Start();
    OpenMenu();
    Choose("キャラクター読み込み");
    MoveTo(0);
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    // The list shows with the next frame; until then nothing changes the page.
    ASSERT_TRUE(Menu().IsBusy());
    m_scene.MenuCursorDown();
    m_scene.ExecuteKeyCommand(platform::kVkReturn);
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    m_scene.AdjustMenu(1.0f, false, false);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Menu().GetMenu().GetSelected(), 0);
    WaitForList();
    EXPECT_EQ(Page(), 9);

    // No voices at all: the voice list closes the menu.
    OpenMenu();
    Choose("音声読み込み");
    Choose("ファイル名順");
    EXPECT_FALSE(m_scene.IsMenuOpen());
}

TEST_F(SceneViewMenuTest, TheCacheKeepsAListUntilItIsCleared)
{
    LinkUserFiles();
    Start();
    OpenMenu();
    Choose("モーション読み込み");
    Choose("ファイル名順");
    EXPECT_EQ(Labels().size(), 2u);
    m_folder.WriteFile("UserFile/Motion/new.vmd", "x");
    OpenMenu();
    Choose("モーション読み込み");
    Choose("ファイル名順");
    EXPECT_EQ(Labels().size(), 2u);
    OpenMenu();
    Choose("設定");
    Choose("キャッシュクリア");
    EXPECT_FALSE(m_scene.IsMenuOpen());
    OpenMenu();
    Choose("モーション読み込み");
    Choose("ファイル名順");
    EXPECT_EQ(Labels(), (std::vector<std::string>{Sjis("＜なし＞"), "new", "stand"}));
}

TEST_F(SceneViewMenuTest, BoardsGetTheirSpritesOneAFrameAndGiveThemBackWhenScrolledAway)
{
    Start();
    OpenMenu();
    Choose("設定");
    const CMenu& menu = Menu().GetMenu();
    auto spriteCount = [&menu] {
        int count = 0;
        for (size_t i = 0; i < menu.GetCount(); ++i) count += menu.GetItem(i).HasSprite() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(spriteCount(), 0);
    for (int frame = 1; frame <= 12; ++frame) {
        ASSERT_TRUE(FrameAfter(0.02));
        EXPECT_EQ(spriteCount(), std::min(frame, 10));
    }
    EXPECT_TRUE(menu.GetItem(0).GetValueSprite() != nullptr);
    EXPECT_FALSE(menu.HasHiddenAbove());
    MoveTo(10);
    EXPECT_TRUE(menu.HasHiddenAbove());
    EXPECT_FALSE(menu.GetItem(0).HasSprite());
    EXPECT_EQ(spriteCount(), 9);
    ASSERT_TRUE(FrameAfter(0.02));
    EXPECT_TRUE(menu.GetItem(10).HasSprite());
}

TEST_F(SceneViewMenuTest, TheOpenMenuIsDrawnInFrontOfTheViewer)
{
    Start();
    ASSERT_TRUE(FrameAfter(0.02));
    const CSurfacePtr closed = ReadFrame();
    OpenMenu();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(FrameAfter(0.02));
    const CSurfacePtr open = ReadFrame();
    // The boards cover the middle of the view, above and below its centre.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        if (PixelAt(*closed, kWidth / 2, y) != PixelAt(*open, kWidth / 2, y)) ++changed;
    }
    EXPECT_GT(changed, 10);
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    ASSERT_TRUE(FrameAfter(0.02));
    const CSurfacePtr closedAgain = ReadFrame();
    EXPECT_EQ(PixelAt(*closed, kWidth / 2, kHeight / 2),
              PixelAt(*closedAgain, kWidth / 2, kHeight / 2));
}

}  // namespace
