#include "app/SceneView.h"

#include "app/FramePasses.h"
#include "app/SceneFluid.h"
#include "app/SceneScript.h"
#include "app/SceneHands.h"
#include "app/SkyDome.h"
#include "app/VRDevice.h"
#include "app/Viewer.h"
#include "app/XrHandSource.h"
#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "character/PlayerBody.h"
#include "foundation/FileSystem.h"
#include "foundation/OsPath.h"
#include "foundation/PathString.h"
#include "foundation/SettingText.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "graph/3DShaderManager.h"
#include "graph/Graph.h"
#include "graph/RenderTarget.h"
#include "graph/SpriteShader.h"
#include "graph/TextSprite.h"
#include "graph/Texture.h"
#include "joypad/Joystick.h"
#include "language/LanguageIndex.h"
#include "leapmotion/RecordedHandSource.h"
#include "menu/MainMenu.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"
#include "platform/WindowImp.h"
#include "scenefile/SceneFileLoader.h"
#include "scenefile/SceneFileName.h"
#include "scenefile/SceneFileWriter.h"
#include "sound/Audio3D.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundDeviceSelectedName.h"
#include "vr/VRController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <system_error>

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Text displays: scale in front of the eye with and without a headset.
constexpr float kHeadsetSpriteScale = 3.5f;
constexpr float kWindowSpriteScale = 1.5f;

// The keyboard help, one line each, translated one by one.
const char* const kHelpLines[] = {
    "[Esc]                アプリの終了",
    "[F1]                 操作方法の表示",
    "[F7]                 視野角のリセット",
    "[F8]                 ＶＲカメラ表示の切り替え",
    "[マウス右ボタン]     メニューを開く、キャンセル",
    "[マウス左ボタン]     選択肢の決定",
    "[↑][↓][ホイール]   選択カーソルの移動",
    "[W][A][S][D]         カメラ平行移動",
    "[Q][E]               カメラ左右回転",
    "[R][F]               カメラ上下移動",
    "[T][G]               カメラ上下回転",
    "[Y]                  物理エンジンon/off",
    "[O]                  移動・操作モード切り替え",
    "[P]                  モーション再生停止",
    "[H]                  シャドウon/off",
    "[J]                  レンダリングモード切り替え",
    "[Z][X]               流体発射、全消去",
    "[1][2]               音声再生位置シーク",
    "[C]                  カメラ回転補正切り替え",
    "[V]                  物理エンジン初期化",
    "[B]                  こっちを見るon/off",
    "[PageUp/PageDown]    前のシーン／次のシーン読み込み",
    "[VR右グリップボタン] カメラ移動",
    "[VR左グリップボタン] カメラ回転",
};

constexpr float kDefaultFieldOfView = 45.0f;
// The user folders that make a dropped PMX file a field and a dropped sound a voice.
constexpr const char* kFieldFolder = "UserFile\\Field\\";
constexpr const char* kVoiceFolder = "UserFile\\Voice\\";
// The sound files the music player and the voices open.
constexpr const char* kSoundExtensions[] = {"flac", "mp3", "wma", "wav"};
// The player body starts four metres behind the origin, facing it.
constexpr float kPlayerBodyStartZ = -4.0f;

constexpr const char* kLoadingIcon = "SystemData\\Ring.mqo";
constexpr float kLoadingIconScale = 0.01f;
// The loading icon turns once a second.
constexpr float kLoadingIconDegreesPerMillisecond = -0.36f;

// The surface factors of the named materials of the loading icon and of Metasequoia fields.
void SetSurfaceFactors(CPolyObject& model, std::string_view name, float first, float second)
{
    for (const std::unique_ptr<CPolyMaterial>& material : model.GetMaterials()) {
        if (material->name != name) continue;
        material->surfaceFactors[0] = first;
        material->surfaceFactors[1] = second;
    }
}

// The setting file beside a model: its path with the extension replaced by ".setting.txt".
std::string GetSettingPath(std::string_view path)
{
    const std::string extension = filesystem::GetExtension(path);
    std::string base(path);
    if (!extension.empty()) base.resize(base.size() - extension.size() - 1);
    return base + ".setting.txt";
}

geometry::SMatrix4 PlacementMatrix(const SSceneVector& position,
                                   const SSceneQuaternion& orientation)
{
    return geometry::RotationTranslationMatrix(
        geometry::Normalize(
            geometry::SQuaternion{orientation.x, orientation.y, orientation.z, orientation.w}),
        {position.x, position.y, position.z});
}

}  // namespace

const char* const CSceneView::kRecentListFiles[kRecentListCount] = {
    "Setting\\RecentModelFileNameList.txt", "Setting\\RecentMotionFileNameList.txt",
    "Setting\\RecentVoiceFileNameList.txt", "Setting\\RecentFieldFileNameList.txt",
    "Setting\\RecentBGMFileNameList.txt",   "Setting\\RecentPlayerModelFileNameList.txt",
};

const char* const CSceneView::kFavoriteListFiles[kFavoriteListCount] = {
    "Setting\\FavoriteModelFileNameList.txt",        "Setting\\FavoriteMotionFileNameList.txt",
    "Setting\\FavoriteVoiceFileNameList.txt",        "Setting\\FavoriteFieldFileNameList.txt",
    "Setting\\FavoriteBGMFileNameList.txt",          "Setting\\FavoritePlayerModelFileNameList.txt",
    "Setting\\FavoriteVRControllerFileNameList.txt",
};

CSceneView::CSceneView() : m_commands(std::make_unique<CSceneCommands>(*this))
{
    UpdateLightDirection();
}

CSceneView::~CSceneView()
{
    Shutdown();
}

bool CSceneView::Fail(const char* lineUtf8)
{
    m_errorText += text::Utf8ToCp932(lineUtf8);
    return false;
}

bool CSceneView::IsVRInitialized() const
{
    return m_vrDevice != nullptr && m_vrDevice->IsInitialized();
}

bool CSceneView::Initialize(platform::CWindowImp* window, int32_t width, int32_t height,
                            int32_t runType, int32_t multisampleCount, int32_t textureFilter,
                            int32_t sound3D, int32_t leapMotion, IVRDevice* vrDevice,
                            inputdevice::CJoystick* joystick, int32_t languageIndex)
{
    // 1. Context and configuration.
    Shutdown();
    m_errorText.clear();
    m_window = window;
    m_runType = runType;
    m_textureFilter = textureFilter;
    m_leapMotion = leapMotion;
    m_languageIndex = languageIndex;
    m_vrDevice = vrDevice;
    language::SetLanguageIndex(languageIndex);
    m_translator.Load();
    m_config = CConfig();
    m_config.Load(runType);
    m_hasContext = true;

    // 2. Physics world.
    m_gravity = 9.8f;
    m_physics = std::make_unique<bullet::CBullet>();
    m_physics->SetGravity(m_gravity);
    if (!m_physics->Create()) return Fail("物理エンジンの作成に失敗しました\n");

    // 3. Sound.
    if (!InitializeSound(sound3D)) return false;

    // 4. Camera start and light.
    const float eyeHeight = IsVRInitialized() ? m_vrDevice->GetEyeHeight() : kDefaultEyeHeight;
    m_camera.Set({0.0f, eyeHeight, kCameraStartZ}, {});
    UpdateLightDirection();

    // 5. Graphics device; with a headset the window only mirrors and needs no multisampling.
    m_multisampleCount = IsVRInitialized() ? 0 : multisampleCount;
    m_graph = std::make_unique<graph::CGraph>();
    if (window == nullptr ||
        !m_graph->Init(window->GetGLWindow(), width, height, true, m_multisampleCount)) {
        TraceLine("CGraph::Init: %s\n", m_graph->GetError().c_str());
        m_graph.reset();
        return Fail("Direct3Dデバイスの作成に失敗しました\n");
    }

    // 6. 3D shader manager.
    m_shaderManager = std::make_unique<graph::C3DShaderManager>();
    if (!m_shaderManager->Open()) return Fail("3Dシェーダマネージャの作成に失敗しました\n");
    m_framePasses = std::make_unique<CFramePasses>(*m_graph, *m_shaderManager);

    // 7. Eye targets.
    if (IsVRInitialized() && !m_vrDevice->CreateEyeTargets(*m_graph, width, height)) {
        m_errorText += text::Utf8ToCp932("ＶＲデバイス作成に失敗しました\n");
        m_errorText += m_vrDevice->GetErrorText();
        return false;
    }
    if (IsVRInitialized()) m_vrControllers = std::make_unique<vr::CVRControllerManager>();
    // 8. The holographic display's tiles.
    if (m_runType == kRunLookingGlass && !m_framePasses->CreateTileAtlas()) {
        TraceLine("Initialize: the tile atlas cannot be created\n");
        return false;
    }

    // 9. Main projection.
    m_projection.Set(width, height, m_config.fieldOfView, m_config.nearPlane, m_config.farPlane);

    // 10. Normal-and-depth probe seen from the viewer's head.
    if (!m_framePasses->CreateProbe()) {
        return Fail("法線深度レンダーターゲットの作成に失敗しました\n");
    }

    // 11. Vive hand tracking joins with the hand devices.
    // 12. Without compute shaders the vertex morphs run on the CPU.
    m_morphingMode = m_config.morphingMode;
    if (!m_graph->HasComputeShader50() && m_morphingMode == CPolyObject::kMorphDevice) {
        m_morphingMode = CPolyObject::kMorphCPU;
    }
    // 13. The main menu: a start that fails here says so in a line of its own, like every
    // other step.
    m_mainMenu = std::make_unique<CMainMenu>(*this);
    if (!m_mainMenu->Init(*m_graph)) {
        TraceLine("CMainMenu::Init: %s", m_mainMenu->GetErrorText().c_str());
        return Fail("メインメニューの作成に失敗しました\n");
    }
    // 14. The joypad assignments.
    LoadJoypadAssignments(joystick);

    // 15. Text displays.
    if (!CreateTextSprites()) return false;

    // 16. Character manager.
    m_characterManager = std::make_unique<CCharacterManager>(*m_physics);
    m_characterManager->SetWorkerPool(&m_workerPool);

    // 17. File lists.
    LoadFileLists();

    // 18. The player body, empty until a player model is loaded, faces the scene from behind.
    m_playerBody = std::make_unique<CCharacter>(*m_physics, true);
    m_playerBody->SetPosition(0.0f, 0.0f, kPlayerBodyStartZ);
    m_playerBody->SetRotation(0.0f, 180.0f, 0.0f);
    m_playerBodyDriver = std::make_unique<CPlayerBody>(*m_playerBody);

    // 19. Default field: never fails the start.
    LoadField(kDefaultField, false, true);

    // 20. Loading icon.
    if (!LoadLoadingIcon()) return Fail("ローディングアイコンの読み込みに失敗しました\n");

    // 21. The character AI joins with the scripts.

    // 22. Sky dome, 23. environment and irradiance maps, 24. the shadow map and its blur.
    if (!CreateFramePasses()) return false;
    // The underwater filter and its textures.
    if (!m_framePasses->CreateWaterFilter(m_textureFilter != 0)) {
        TraceLine("Initialize: the water filter cannot be created\n");
        return false;
    }
    // 25. The shadow map's preview.
    if (!m_framePasses->CreateShadowMapPreview()) {
        return Fail("シャドウデバッグ表示スプライトの作成に失敗しました\n");
    }

    // 26. Size-dependent targets.
    if (!UpdateViewSize(width, height, multisampleCount, leapMotion)) return false;

    // 27. Leap Motion hands; 28. the headset camera display joins with its device.
    if (!CreateHandObjects(leapMotion)) return false;

    // 29. Rendering defaults and timing.
    m_renderParam = CRenderParam::SceneStart();
    m_sceneTime = 0.0;
    m_totalFrameCount = 0;
    m_frameRateCounter.Reset(m_frameClock.GetMilliseconds());
    m_lastCounterSeconds = m_frameClock.GetCounterSeconds();
    return true;
}

bool CSceneView::LoadLoadingIcon()
{
    m_loadingIcon = std::make_unique<CPolyObject>();
    if (!m_loadingIcon->LoadMQO(kLoadingIcon, m_textureFilter != 0, {}, *m_graph)) {
        TraceLine("LoadLoadingIcon: %s\n", m_loadingIcon->GetErrorText().c_str());
        return false;
    }
    SetSurfaceFactors(*m_loadingIcon, "mat1", 0.8f, 0.6f);
    geometry::SMatrix4 scale;
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = kLoadingIconScale;
    m_loadingIcon->SetPlacement(scale);
    m_loadingIconAngle = 0.0f;
    return true;
}

bool CSceneView::InitializeSound(int32_t sound3D)
{
    m_soundDevice = std::make_unique<sound::CSoundDevice>();
    bool isInitialized = false;
    if (m_soundLoopbackRate != 0) {
        isInitialized = m_soundDevice->InitializeLoopback(sound3D != 0, m_soundLoopbackRate);
    } else {
        CSoundDeviceSelectedName selected;
        selected.Load();
        isInitialized = m_soundDevice->Initialize(sound3D != 0, selected.GetName());
    }
    if (!isInitialized) {
        TraceLine("CSoundDevice: %s\n", m_soundDevice->GetError().c_str());
        return Fail("サウンドデバイスの初期化に失敗しました\n");
    }
    m_soundDevice->SetMasterVolume(m_config.masterVolume);
    m_soundDevice->SetReverbPreset(m_config.reverbPreset);
    m_music = std::make_unique<sound::CSoundBuffer>();
    return true;
}

bool CSceneView::CreateTextSprite(std::unique_ptr<CTextSprite>& sprite, int width, int height,
                                  int size, float scale, int x, int y, const char* failureUtf8)
{
    sprite = std::make_unique<CTextSprite>(m_graph.get());
    if (!sprite->Create(width, height, size, scale, m_languageIndex)) {
        TraceLine("CTextSprite: %s", sprite->GetErrorText().c_str());
        return Fail(failureUtf8);
    }
    sprite->SetPosition(x, y);
    sprite->SetVisible(false);
    return true;
}

bool CSceneView::CreateTextSprites()
{
    const float scale = IsVRInitialized() ? kHeadsetSpriteScale : kWindowSpriteScale;
    if (!CreateTextSprite(m_notificationSprite, 768, 56, 26, scale, 128, 128,
                          "通知スプライトの作成に失敗しました\n") ||
        !CreateTextSprite(m_errorSprite, 1024, 256, 28, scale, 0, 0,
                          "エラースプライトの作成に失敗しました\n") ||
        !CreateTextSprite(m_speechSprite, 900, 64, 48, scale, 190, 700,
                          "音声認識表示の作成に失敗しました\n") ||
        !CreateTextSprite(m_frameRateSprite, 176, 32, 32, scale, 32, 0,
                          "FPSスプライトの作成に失敗しました\n") ||
        !CreateTextSprite(m_helpSprite, 960, 960, 26, scale, 32, 32,
                          "マニュアルスプライトの作成に失敗しました\n")) {
        return false;
    }
    m_frameRateSprite->SetVisible(true);
    std::string help;
    for (const char* line : kHelpLines) help += Translate(text::Utf8ToCp932(line)) + "\n";
    if (!m_helpSprite->SetText(0, 0, 32, help)) {
        return Fail("マニュアルスプライトの作成に失敗しました\n");
    }
    return true;
}

bool CSceneView::CreateFramePasses()
{
    if (!m_framePasses->CreateSkyDome()) return Fail("スカイドームの作成に失敗しました\n");
    if (!m_framePasses->LoadEnvironmentMaps(true)) return Fail("環境マップの作成に失敗しました\n");
    if (!m_framePasses->LoadEnvironmentMaps(false)) {
        return Fail("イラディアンスマップの作成に失敗しました\n");
    }
    if (!m_framePasses->CreateShadowMap(m_config.shadowMapSizeLevel)) {
        return Fail("シャドウマップの作成に失敗しました\n");
    }
    return true;
}

void CSceneView::LoadFileLists()
{
    for (int i = 0; i < kRecentListCount; ++i) m_recentLists[i].Load(kRecentListFiles[i]);
    for (int i = 0; i < kFavoriteListCount; ++i) m_favoriteLists[i].Load(kFavoriteListFiles[i]);
    m_areListsLoaded = true;
}

void CSceneView::Shutdown()
{
    // Reverse order of creation; the frame's targets and passes came with the shader manager.
    // The script goes first: its thread acts on the characters and speaks on the device.
    m_script.reset();
    m_hands.reset();
    m_isHandSourceHeadset = false;
    m_loadingIcon.reset();
    m_field.reset();
    m_fieldRigidBody.reset();
    m_fieldPath.clear();
    m_helpSprite.reset();
    m_frameRateSprite.reset();
    m_speechSprite.reset();
    m_errorSprite.reset();
    m_notificationSprite.reset();
    // Characters hold device resources, rigid bodies in the world and voices on the device.
    m_playerBodyDriver.reset();
    m_playerBody.reset();
    m_characterManager.reset();
    m_mainMenu.reset();
    // The controllers' choices are kept for the next run; their models go with the device.
    if (m_vrControllers) m_vrControllers->Save();
    m_vrControllers.reset();
    // The headset's eye images and its runtime's swapchains were made on this graphics device:
    // the device shuts down before the graphics device goes, and is no longer borrowed.
    if (IsVRInitialized()) m_vrDevice->Shutdown();
    m_vrDevice = nullptr;
    m_fluidColliders.clear();
    m_fluid.reset();
    m_framePasses.reset();
    m_shaderManager.reset();
    m_graph.reset();
    m_music.reset();
    m_musicPath.clear();
    m_cameraMotion.reset();
    if (m_soundDevice) m_soundDevice->Release();
    m_soundDevice.reset();
    m_physics.reset();
    m_isErrorShown = false;
    m_notificationFade.Hide();
}

bool CSceneView::UpdateViewSize(int32_t width, int32_t height, int32_t multisampleCount,
                                int32_t leapMotion)
{
    // 1. Main projection: the vertical field of view stays, the horizontal one follows the
    // width.
    m_projection.Resize(width, height);
    // 2. View size: a tile of the holographic display, a headset's eye, or the window.
    m_viewWidth = width;
    m_viewHeight = height;
    if (m_runType == kRunLookingGlass) {
        CFramePasses::GetTileSize(m_viewWidth, m_viewHeight);
    } else if (IsVRInitialized()) {
        m_vrDevice->GetRecommendedSize(m_viewWidth, m_viewHeight);
    }
    // 3. The hand tracker, once.
    m_leapMotion = leapMotion;
    ConnectHands(leapMotion);
    // 4. Size-dependent targets.
    if (!m_framePasses) return true;
    bool isColourFailure = false;
    if (!m_framePasses->CreateViewTargets(m_viewWidth, m_viewHeight, multisampleCount,
                                          isColourFailure)) {
        return Fail(isColourFailure
                        ? "アンチエイリアシング用レンダーターゲットの作成に失敗しました\n"
                        : "法線深度レンダーターゲットの作成に失敗しました\n");
    }
    // The particle fluid exists only where compute shaders run; particles fired before do not
    // outlive the targets they were drawn into.
    m_fluid.reset();
    if (m_graph->HasComputeShader50()) {
        m_fluid = std::make_unique<CSceneFluid>(*m_graph);
        if (!m_fluid->Create(m_viewWidth, m_viewHeight, multisampleCount, m_config)) {
            m_fluid.reset();
            return Fail("流体エンジンの作成に失敗しました\n");
        }
    }
    return true;
}

void CSceneView::ConnectHands(int32_t leapMotion)
{
    if (leapMotion == 0 || m_hands) return;
    // A recorded hand file when one is given, else the headset runtime's hand tracking.
    std::unique_ptr<leapmotion::IHandSource> source;
    bool isHeadset = false;
    if (!m_handRecordingPath.empty()) {
        source = std::make_unique<leapmotion::CRecordedHandSource>(m_handRecordingPath);
    } else if (IsVRInitialized()) {
        source = std::make_unique<CXrHandSource>(*m_vrDevice);
        isHeadset = true;
    } else {
        return;
    }
    auto hands = std::make_unique<CSceneHands>(*this);
    // The headset's hands are already where the head sees them: no mount to turn them by.
    if (!hands->Connect(std::move(source), !isHeadset && leapMotion == kLeapMotionHeadMounted,
                        m_config.leapMotionMirroring)) {
        TraceLine("ConnectHands: %s\n", hands->GetErrorText().c_str());
        return;
    }
    m_isHandSourceHeadset = isHeadset;
    m_hands = std::move(hands);
}

bool CSceneView::CreateHandObjects(int32_t leapMotion)
{
    if (!m_hands) return true;
    if (!m_hands->CreateObjects(*m_physics, *m_graph, m_textureFilter != 0)) {
        TraceLine("CreateHandObjects: %s\n", m_hands->GetErrorText().c_str());
        return Fail("LeapMotionオブジェクトの作成に失敗しました\n");
    }
    const bool isHeadMounted = leapMotion == kLeapMotionHeadMounted;
    m_commands->SetLeapMotionOffset(m_isHandSourceHeadset ? geometry::SVector3{}
                                    : !IsVRInitialized()  ? kHandOffsetWindow
                                    : isHeadMounted       ? kHandOffsetHeadMounted
                                                          : kHandOffsetHeadset);
    return true;
}

void CSceneView::FireFluid(const geometry::SVector3& origin, const geometry::SVector3& direction,
                           const geometry::SVector3& side, float speed)
{
    if (m_fluid) m_fluid->Fire(origin, direction, side, speed, m_config.fluidQuality);
}

void CSceneView::ClearFluid()
{
    if (m_fluid) m_fluid->Clear();
}

void CSceneView::UpdateLightDirection()
{
    const float a = m_lightAngles[0] * kDegree;
    const float b = m_lightAngles[1] * kDegree;
    m_lightDirection = {-std::cos(a) * std::cos(b), -std::sin(b), std::sin(a) * std::cos(b)};
}

// Frame ------------------------------------------------------------------------------------

bool CSceneView::Frame(const platform::CInputState& keys, inputdevice::CJoystick* joystick)
{
    // The window receives messages before the device exists.
    if (!m_graph) return true;
    const double counter = m_frameClock.GetCounterSeconds();
    const double elapsed = std::max(0.0, counter - m_lastCounterSeconds);
    m_lastCounterSeconds = counter;
    if (!UpdateFrameRateText()) return false;
    // 4. A headset that is not showing the scene only polls and submits. 5. The headset's
    // events, poses and buttons. A failed update ends the program in both cases: it means the
    // runtime has ended the session, which it may do while the scene is not shown.
    if (IsVRInitialized()) {
        if (!m_vrDevice->Update()) return false;
        if (!m_vrDevice->IsVisible()) {
            if (m_vrDevice->Submit(*m_graph)) m_graph->Present();
            return true;
        }
    }
    if (!Update(std::min(elapsed, kMaximumFrameSeconds), keys, joystick)) return false;
    return Draw();
}

bool CSceneView::RenderFrame(double seconds)
{
    if (!m_graph || !m_frameClock.IsManual()) return false;
    m_frameClock.Advance(seconds);
    m_lastCounterSeconds = m_frameClock.GetCounterSeconds();
    if (!UpdateFrameRateText()) return false;
    const platform::CInputState noKeys;
    double remaining = seconds;
    do {
        const double step = std::min(remaining, kMaximumFrameSeconds);
        if (!Update(step, noKeys, nullptr)) return false;
        remaining -= step;
    } while (remaining > 1e-9);
    return Draw();
}

bool CSceneView::UpdateFrameRateText()
{
    ++m_totalFrameCount;
    if (!m_frameRateCounter.CountFrame(m_frameClock.GetMilliseconds())) return true;
    return m_frameRateSprite == nullptr ||
           m_frameRateSprite->SetText(0, 0, 32, m_frameRateCounter.GetText());
}

bool CSceneView::Update(double elapsedSeconds, const platform::CInputState& keys,
                        inputdevice::CJoystick* joystick)
{
    m_sceneTime += elapsedSeconds;
    // 1. Input: the held keys move the camera (the other operation modes, the menu, joypads
    // and controllers join with their subsystems). 2. The player body joins with the headset.
    m_commands->Update(elapsedSeconds, keys, joystick, m_frameClock.GetMilliseconds());
    UpdatePlayerHead();
    UpdatePlayerHands();
    // 3. Morph weights, 4. motion time and every character's animation step.
    const float milliseconds = static_cast<float>(elapsedSeconds * 1000.0);
    if (m_characterManager) {
        m_characterManager->UpdateMorphWeights();
        m_characterManager->UpdateMotionTime(milliseconds);
        // The running script's main-thread call and the mouth of its character's voice, and the
        // mouths of the characters' recorded voices.
        if (m_script) m_script->Update();
        m_voiceMouth.Update(*m_characterManager);
        m_characterManager->UpdateAnimation(milliseconds, m_morphingMode);
    }
    if (m_config.useCameraMotion) UpdateCameraMotion(milliseconds);
    // 5. The viewer's head is the listener.
    UpdateListener();
    // 6. The characters look at the viewer or the controller and close their eyes.
    if (m_characterManager) {
        const SViewerHead viewer = GetViewerHead(m_camera, GetVRDevice());
        m_characterManager->UpdateInteractions(
            viewer.position, GetControllerPoint(m_vrControllers.get()), milliseconds);
    }
    // 7., 8. Physics, the skirts and the characters' final update.
    if (!UpdateCharacters(elapsedSeconds)) return false;
    // 9. The field's water moves on.
    if (m_framePasses && m_field && m_field->HasWater())
        m_framePasses->AdvanceWater(elapsedSeconds);
    // 10. The loading icon turns about its z axis.
    if (m_loadingIcon) {
        m_loadingIconAngle = std::fmod(
            m_loadingIconAngle + kLoadingIconDegreesPerMillisecond * milliseconds, 360.0f);
        geometry::SMatrix4 placement = geometry::RotationZMatrix(m_loadingIconAngle * kDegree);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                placement.m[row][column] *= kLoadingIconScale;
            }
        }
        m_loadingIcon->SetPlacement(placement);
    }
    // 11. The controllers' list follows the devices switched on and off; their models follow the
    // hands. 12. The headset camera joins with its device.
    if (m_vrControllers && IsVRInitialized()) {
        m_vrControllers->Update(*m_vrDevice, {m_camera.GetRotation(), m_camera.GetPosition()},
                                m_textureFilter != 0, CCharacter::kLoadScale, *m_graph);
    }
    // 13. The tracked hands.
    if (m_hands &&
        !m_hands->Update(milliseconds, m_sceneTime * 1000.0, GetViewerHead(m_camera, GetVRDevice()),
                         m_commands->GetLeapMotionOffset())) {
        TraceLine("Update: the hands failed\n");
        return false;
    }
    // 14. The sky dome follows the camera.
    if (m_framePasses) m_framePasses->GetSkyDome()->SetCentre(m_camera.GetPosition());
    // 15., 16. The menu's finished file list and its next board.
    if (m_mainMenu) m_mainMenu->Update();
    // 17. Notification fade.
    UpdateNotification();
    return true;
}

bool CSceneView::UpdateCharacters(double elapsedSeconds)
{
    if (!m_characterManager || !m_graph) return true;
    if (m_isPhysicsOn) {
        // The player body and the field's bodies take part like the characters'.
        std::array<CPolyRigidBody*, 2> others{};
        size_t count = 0;
        if (m_playerBody && m_playerBody->GetModel().IsLoaded())
            others[count++] = &m_playerBody->GetRigidBody();
        if (m_fieldRigidBody && !m_fieldRigidBody->IsEmpty())
            others[count++] = m_fieldRigidBody.get();
        m_characterManager->UpdatePhysics(static_cast<float>(elapsedSeconds),
                                          std::span<CPolyRigidBody* const>(others.data(), count));
    }
    // The skirts lift from where the physics left them.
    const SViewerHead viewer = GetViewerHead(m_camera, GetVRDevice());
    m_characterManager->UpdateSkirts(viewer.position, viewer.front,
                                     static_cast<float>(elapsedSeconds * 1000.0));
    if (!m_characterManager->UpdateDevices(m_morphingMode, *m_graph, m_soundDevice.get())) {
        TraceLine("Update: %s\n", m_characterManager->GetErrorText().c_str());
        return false;
    }
    if (m_playerBody && m_playerBody->GetModel().IsLoaded() &&
        !m_playerBody->GetModel().UpdateDevice(m_morphingMode, *m_graph, nullptr)) {
        TraceLine("Update: the player body: %s\n", m_playerBody->GetModel().GetErrorText().c_str());
        return false;
    }
    if (m_field && m_field->IsLoaded() &&
        !m_field->UpdateDevice(m_morphingMode, *m_graph, nullptr)) {
        TraceLine("Update: the field: %s\n", m_field->GetErrorText().c_str());
        return false;
    }
    return true;
}

void CSceneView::UpdateCameraMotion(float milliseconds)
{
    SCameraPose pose;
    bool hasPose = false;
    const CPolyMotion* leading = nullptr;
    for (size_t i = 0; m_characterManager && i < m_characterManager->GetCount(); ++i) {
        const CCharacter* character = m_characterManager->GetCharacter(static_cast<int>(i));
        const CPolyMotion* motion =
            character != nullptr ? character->GetModel().GetCurrentMotion() : nullptr;
        if (motion == nullptr) continue;
        if (leading == nullptr) leading = motion;
        if (motion->GetCameraPose(pose)) {
            hasPose = true;
            break;
        }
    }
    if (!hasPose && m_cameraMotion) {
        // Camera and dance come as two files made for each other: they share one clock.
        m_cameraMotion->SetTime(leading != nullptr ? leading->GetTime()
                                                   : m_cameraMotion->GetTime() + milliseconds);
        hasPose = m_cameraMotion->GetCameraPose(pose);
    }
    if (!hasPose) return;
    m_camera.Set(pose.eye, pose.rotation);
    if (pose.viewAngle > 0.0f) m_projection.SetFieldOfView(pose.viewAngle);
}

void CSceneView::UpdatePlayerHead()
{
    if (!m_playerBody || !m_playerBody->GetModel().IsLoaded()) return;
    const SViewerHead viewer = GetViewerHead(m_camera, GetVRDevice());
    SPlayerHeadPose head;
    head.isValid = true;
    head.position = viewer.position;
    head.orientation = viewer.orientation;
    SPlayerView view;
    m_playerBodyDriver->UpdateHead(head, view);
}

void CSceneView::UpdatePlayerHands()
{
    if (!m_hands || !m_playerBody || !m_playerBody->GetModel().IsLoaded()) return;
    const CPlayerBodySetting& setting = m_playerBody->GetPlayerBodySetting();
    for (bool isLeft : {true, false}) {
        SPlayerHand hand;
        const bool isTracked = m_hands->MakePlayerHand(isLeft, hand);
        m_playerBodyDriver->UpdateHand(isLeft ? setting.left : setting.right,
                                       isTracked ? &hand : nullptr, isLeft);
    }
}

void CSceneView::UpdateListener()
{
    if (!m_soundDevice || !m_soundDevice->IsInitialized()) return;
    // With a headset the ears turn with the head.
    const SViewerHead head = GetViewerHead(m_camera, GetVRDevice());
    const geometry::SVector3& position = head.position;
    const geometry::SVector3& front = head.front;
    const geometry::SMatrix4 axes = geometry::RotationMatrix(head.orientation);
    const geometry::SVector3 top{axes.m[1][0], axes.m[1][1], axes.m[1][2]};
    m_soundDevice->SetListener({front.x, front.y, front.z}, {top.x, top.y, top.z},
                               {position.x, position.y, position.z});
}

void CSceneView::UpdateNotification()
{
    m_notificationFade.Update(m_frameClock.GetMilliseconds());
    if (!m_notificationSprite) return;
    m_notificationSprite->SetVisible(m_notificationFade.IsVisible());
    m_notificationSprite->SetColour(1.0f, 1.0f, 1.0f, m_notificationFade.GetAlpha());
}

// Drawing ----------------------------------------------------------------------------------

bool CSceneView::Draw()
{
    if (!m_graph || !m_graph->MakeCurrent()) return false;
    // 1. Light and the size of its shadow volume.
    float characterScale = 1.0f;
    for (size_t i = 0; m_characterManager && i < m_characterManager->GetCount(); ++i) {
        const CPolyObject& model =
            m_characterManager->GetCharacter(static_cast<int>(i))->GetModel();
        if (model.IsLoaded()) characterScale = std::max(characterScale, model.GetDrawingScale());
    }
    m_renderParam.lightDirection[0] = m_lightDirection.x;
    m_renderParam.lightDirection[1] = m_lightDirection.y;
    m_renderParam.lightDirection[2] = m_lightDirection.z;
    m_renderParam.characterScale = characterScale;
    m_renderParam.shadowRange = 8.0f * characterScale;
    // 2. The depth probe, 3. the shadow map, 5. the back buffer and 7. every view.
    SFrameScene scene;
    scene.camera = &m_camera;
    scene.projection = &m_projection;
    scene.renderParam = &m_renderParam;
    scene.characters = m_characterManager.get();
    if (m_playerBody && m_playerBody->GetModel().IsLoaded()) {
        scene.playerBody = &m_playerBody->GetModel();
    }
    scene.field = m_field.get();
    scene.debugViews = m_debugViews;
    if ((m_runType == kRunOculus || m_runType == kRunSteamVR) && IsVRInitialized()) {
        scene.vrDevice = m_vrDevice;
        scene.controllers = m_vrControllers.get();
    }
    // The probe waits for its readers: the fluid's particles and a tracked hand's contact.
    if (m_fluid && m_fluid->HasParticles()) {
        CSceneFluid::GatherColliders(m_characterManager.get(), m_fluidColliders);
        scene.fluid = m_fluid.get();
        scene.fluidColliders = &m_fluidColliders;
    }
    scene.isProbeReadBackNeeded = m_hands && m_hands->IsProbeWanted();
    if (m_hands) scene.hands = m_hands->GetHandView();
    scene.isDepthProbeNeeded = scene.fluid != nullptr || scene.isProbeReadBackNeeded;
    scene.shadowMapSizeLevel = m_config.shadowMapSizeLevel;
    scene.isShadowMapPreviewOn = m_isShadowMapPreviewOn;
    scene.isAmbientOcclusionOn = m_config.ambientOcclusion;
    scene.ambientOcclusionStrength = m_config.ambientOcclusionParameter;
    scene.drawOverlay = [this](const geometry::SMatrix4& view,
                               const geometry::SMatrix4& projection) {
        return DrawMenu(view, projection) && DrawTextSprites(projection);
    };
    if (!m_framePasses->Draw(scene)) return false;
    if (scene.isProbeReadBackNeeded) {
        const CProjection& probe = m_framePasses->GetProbeProjection();
        m_hands->SetProbe(m_framePasses->GetProbeImage(), m_camera.GetViewMatrix(),
                          probe.GetMatrix(), probe.GetFarPlane(), m_camera.GetForward());
    }
    // 10. The eyes go to the headset; the window mirrors the left one.
    if (scene.vrDevice != nullptr && !m_vrDevice->Submit(*m_graph)) return false;
    // 11. Present without waiting for the vertical sync.
    m_graph->Present();
    return true;
}

bool CSceneView::DrawTextSprites(const geometry::SMatrix4& projection)
{
    const float* viewProjection = &projection.m[0][0];
    m_errorSprite->SetVisible(m_isErrorShown);
    m_speechSprite->SetVisible(m_isSpeechShown);
    m_helpSprite->SetVisible(m_isHelpShown);
    return m_errorSprite->Draw(viewProjection, 0.0f) &&
           m_notificationSprite->Draw(viewProjection, 0.0f) &&
           m_speechSprite->Draw(viewProjection, 0.0f) &&
           m_frameRateSprite->Draw(viewProjection, 0.0f) &&
           m_helpSprite->Draw(viewProjection, 0.0f);
}

// Loading ----------------------------------------------------------------------------------

bool CSceneView::LoadScene(std::string_view path)
{
    // The caller tells the user; a step that failed inside has shown its own error already.
    std::string error;
    if (!scenefile::Load(path, *this, error)) {
        TraceLine("LoadScene: %s\n", error.c_str());
        return false;
    }
    return true;
}

SSceneFile CSceneView::MakeSceneRecord() const
{
    SSceneFile scene;
    const geometry::SVector3& eye = m_camera.GetPosition();
    const geometry::SQuaternion& turn = m_camera.GetRotation();
    scene.cameraPosition = {eye.x, eye.y, eye.z};
    scene.cameraOrientation = {turn.x, turn.y, turn.z, turn.w};
    scene.headOffset = {};  // no headset position without a VR device
    scene.lightAngles[0] = m_lightAngles[0];
    scene.lightAngles[1] = m_lightAngles[1];
    scene.shadowMode = m_shadowMode;
    scene.render.ReadFrom(m_renderParam);
    scene.selectedBone = m_selectedBone;
    if (m_characterManager) {
        for (size_t i = 0; i < m_characterManager->GetCount(); ++i) {
            const CCharacter* character = m_characterManager->GetCharacter(static_cast<int>(i));
            if (character != nullptr) scene.characters.push_back(MakeCharacterRecord(*character));
        }
    }
    scene.fieldPath = m_fieldPath;
    scene.fieldPosition = m_fieldPosition;
    scene.fieldOrientation = m_fieldOrientation;
    scene.musicPath = m_musicPath;
    scene.gravity = m_gravity;
    return scene;
}

SSceneCharacter CSceneView::MakeCharacterRecord(const CCharacter& character)
{
    SSceneCharacter record;
    const CPolyObject& model = character.GetModel();
    record.modelPath = model.GetPath();
    record.motionPath = model.GetMotionPath();
    record.voicePath = character.GetVoicePath();
    const geometry::SVector3& position = character.GetPosition();
    const geometry::SQuaternion& rotation = character.GetRotation();
    record.position = {position.x, position.y, position.z};
    record.orientation = {rotation.x, rotation.y, rotation.z, rotation.w};
    // Weights the user left at 0 are the default and need no entry. A mouth that follows the
    // character's voice is not part of the scene: its vowels are left out.
    const bool isMouthDriven = character.IsLipSync() && character.GetVoice() != nullptr;
    for (const SMorphWeightEntry& entry : model.GetMorphWeights().GetWeightList()) {
        if (entry.weight == 0.0f) continue;
        if (isMouthDriven && CPolyMorphWeights::IsVowelMorph(entry.name)) continue;
        record.morphWeights.push_back({entry.name, entry.weight});
    }
    record.sizeFactors[0] = model.GetDrawingScaleFactor(0);
    record.sizeFactors[1] = model.GetDrawingScaleFactor(1);
    record.adjustBoneMode = static_cast<uint32_t>(model.GetAdjustBoneMode());
    const SCharacterInteraction& interaction = character.GetInteraction();
    record.interaction = {interaction.isLookAtMe, interaction.isLookAtController,
                          interaction.isCloseEyes, interaction.isSkirt};
    record.motionLink = character.GetMotionSyncTarget();
    // The bones the user posed by hand, in ascending byte order of their names.
    const CPolySkeleton& skeleton = model.GetSkeleton();
    for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
        const CPolyBone& bone = skeleton.GetBone(i);
        if (!bone.isPoseLocked) continue;
        const geometry::SQuaternion& r = bone.localRotation;
        const geometry::SVector3& t = bone.localTranslation;
        record.posedBones.push_back({bone.name, {r.x, r.y, r.z, r.w}, {t.x, t.y, t.z}});
    }
    std::sort(record.posedBones.begin(), record.posedBones.end(),
              [](const SScenePosedBone& a, const SScenePosedBone& b) { return a.name < b.name; });
    return record;
}

bool CSceneView::SaveSceneFile(std::string_view path)
{
    CSceneFileWriter writer;
    if (!writer.Save(path, MakeSceneRecord())) {
        TraceLine("SaveSceneFile: %s\n", writer.GetErrorText().c_str());
        return false;
    }
    m_currentScenePath = std::string(path);
    return true;
}

bool CSceneView::SaveScene(std::string_view path)
{
    const std::string shownPath(path);
    if (!SaveSceneFile(path)) {
        ShowNotification("SaveError current scene\n[" + shownPath + "]");
        return false;
    }
    ShowNotification(Translate(text::Utf8ToCp932("シーンを保存しました")) + "\n[" + shownPath +
                     "]");
    return true;
}

bool CSceneView::SaveNewScene()
{
    std::string firstModel;
    if (CCharacter* first = GetCharacter(0)) firstModel = first->GetModel().GetPath();
    return SaveScene(scenefile::MakeNewSceneName(m_languageIndex, firstModel, m_fieldPath));
}

bool CSceneView::LoadPreviousScene()
{
    return StepScene(scenefile::GetPreviousSceneIn(kSceneFolder, m_currentScenePath), "前のシーン");
}

bool CSceneView::LoadNextScene()
{
    return StepScene(scenefile::GetNextSceneIn(kSceneFolder, m_currentScenePath), "次のシーン");
}

bool CSceneView::StepScene(const std::string& path, const char* captionUtf8)
{
    if (path.empty()) return true;  // no scene files
    const bool isLoaded = LoadScene(path);
    // The scene stepped to stays current even when it failed, so the next step moves on.
    m_currentScenePath = path;
    ShowNotification(Translate(text::Utf8ToCp932(captionUtf8)) + "\n[" +
                     filesystem::RemoveExtension(filesystem::GetFileName(path)) + "]");
    return isLoaded;
}

CCharacter* CSceneView::GetCharacter(int32_t character)
{
    if (!m_characterManager || character < 0) return nullptr;
    return m_characterManager->GetCharacter(character);
}

CCharacter* CSceneView::GetSelectedCharacter()
{
    return m_characterManager ? m_characterManager->GetCurrent() : nullptr;
}

void CSceneView::ShowLoadError(const char* messageUtf8, std::string_view reason)
{
    std::string text = Translate(text::Utf8ToCp932(messageUtf8));
    if (!reason.empty()) text += "\n" + std::string(reason);
    ShowError(text);
}

bool CSceneView::LoadCharacterModel(int32_t character, std::string_view path, bool isPlayer)
{
    if (!m_characterManager || !m_graph) return true;
    if (isPlayer) return LoadPlayerModel(path);
    // A model loaded into an empty scene makes the first character.
    if (m_characterManager->GetCount() == 0 && !path.empty()) {
        m_characterManager->AddCharacter(true);
        character = 0;
    }
    CCharacter* target = GetCharacter(character);
    if (target == nullptr) return true;
    const bool isLoaded = target->LoadModel(path, false, m_textureFilter != 0, *m_graph);
    ReportCharacterLoad(*target, isLoaded);
    return true;
}

bool CSceneView::LoadPlayerModel(std::string_view path)
{
    if (!m_playerBody) return true;
    const bool isLoaded = m_playerBody->LoadModel(path, true, m_textureFilter != 0, *m_graph);
    ReportCharacterLoad(*m_playerBody, isLoaded);
    if (isLoaded) UpdatePlayerHead();
    return true;
}

void CSceneView::ReportCharacterLoad(const CCharacter& character, bool isLoaded)
{
    // A setting file with a syntax error only costs its keys: the model loads without them.
    if (!character.GetNotification().empty())
        ShowNotification(Translate(character.GetNotification()));
    if (isLoaded) return;
    // The character's text is the message, a line break and the model's reason.
    const std::string& error = character.GetErrorText();
    const size_t lineEnd = error.find('\n');
    ShowLoadError("キャラクターファイルの読み込みに失敗しました",
                  lineEnd == std::string::npos ? std::string_view()
                                               : std::string_view(error).substr(lineEnd + 1));
}

void CSceneView::ResetCharacterPosition()
{
    CCharacter* character = GetSelectedCharacter();
    if (character == nullptr) return;
    character->SetPosition(0.0f, 0.0f, 0.0f);
    FinishCharacterReset(*character, "キャラクター位置の初期化");
}

void CSceneView::ResetCharacterRotation()
{
    CCharacter* character = GetSelectedCharacter();
    if (character == nullptr) return;
    character->SetRotation(0.0f, 0.0f, 0.0f);
    FinishCharacterReset(*character, "キャラクター回転の初期化");
}

void CSceneView::FinishCharacterReset(CCharacter& character, const char* noticeUtf8)
{
    character.ResetPhysicsSequence();
    if (m_physics) m_physics->ClearForces();
    ShowNotification(Translate(text::Utf8ToCp932(noticeUtf8)));
}

bool CSceneView::LoadCharacterMotion(std::string_view path)
{
    CCharacter* character = GetSelectedCharacter();
    if (character != nullptr && character->GetModel().SetMotion(path, m_soundDevice.get())) {
        m_recentLists[kRecentMotion].PushFront(path);
        return true;
    }
    ShowLoadError("モーションファイルの読み込みに失敗しました",
                  character != nullptr ? character->GetModel().GetErrorText() : std::string());
    m_recentLists[kRecentMotion].Remove(path);
    return false;
}

bool CSceneView::LoadVoice(std::string_view path)
{
    CCharacter* character = GetSelectedCharacter();
    if (character == nullptr || !m_soundDevice) return true;
    if (path.empty()) {
        if (character->GetVoice() != nullptr) character->GetVoice()->Stop();
        character->SetVoice(nullptr);
        m_voiceMouth.OnVoiceLoaded(*character, "");
        return true;
    }
    // The old voice stops whether or not the new one opens.
    if (character->GetVoice() != nullptr) character->GetVoice()->Stop();
    character->SetVoice(nullptr);
    m_voiceMouth.OnVoiceLoaded(*character, "");
    auto voice = std::make_unique<sound::CSoundBuffer>();
    if (!voice->Open(path, true, *m_soundDevice)) {
        TraceLine("LoadVoice: %s\n", voice->GetError().c_str());
        voice->Release();
        return true;
    }
    voice->Play();
    character->SetVoice(std::move(voice), path);
    m_voiceMouth.OnVoiceLoaded(*character, path);
    character->UpdateVoicePosition(*m_soundDevice);
    m_recentLists[kRecentVoice].PushFront(path);
    return true;
}

bool CSceneView::LoadField(std::string_view path, bool addToRecent, bool force)
{
    // The field already shown is loaded again only when forced.
    if (!force && path == m_fieldPath) return true;
    if (addToRecent) m_recentLists[kRecentField].PushFront(path);
    m_fieldPath = std::string(path);
    m_fieldPosition = {};
    m_fieldOrientation = {};
    if (!m_graph) return true;
    // The old field goes first: it refers to its bodies.
    m_field.reset();
    m_fieldRigidBody.reset();
    auto field = std::make_unique<CPolyObject>();
    field->SetWorkerPool(&m_workerPool);
    if (path.empty()) {
        m_field = std::move(field);
        return true;
    }
    auto bodies = std::make_unique<CPolyRigidBody>(*m_physics);
    CSettingText setting;
    const std::string settingPath = GetSettingPath(path);
    if (filesystem::FileExists(settingPath) && !setting.Load(settingPath)) {
        ShowError(
            Translate(text::Utf8ToCp932("フィールドセッティングファイルの読み込みに失敗しました")));
        setting.Clear();
    }
    const bool isTextureFiltered = m_textureFilter != 0;
    if (filesystem::ToLowerAscii(filesystem::GetExtension(path)) == "mqo") {
        if (!field->LoadMQO(path, isTextureFiltered, setting.GetEntries(), *m_graph)) {
            TraceLine("LoadField: %s\n", field->GetErrorText().c_str());
            ShowLoadError("フィールドファイルの読み込みに失敗しました", {});
        } else {
            SetSurfaceFactors(*field, "Block", 0.8f, 0.2f);
            // A Metasequoia document has no shadow switches of its own: the stage shows the
            // shadows that the characters and the shadow-casting field materials throw on it.
            for (const std::unique_ptr<CPolyMaterial>& material : field->GetMaterials()) {
                material->hasSelfShadow = true;
            }
        }
    } else if (!field->LoadPMX(path, m_config.pmxFieldOption, isTextureFiltered,
                               CCharacter::kLoadScale, false, setting.GetEntries(), bodies.get(),
                               *m_graph)) {
        ShowLoadError("フィールドファイルの読み込みに失敗しました", field->GetErrorText());
    } else {
        // A field with its skeleton keeps its bodies in the world, where the characters' hair
        // and clothes meet them.
        field->Update(0.0f, CPolyObject::kMorphOff);
        field->ResetPhysics();
        bodies->StopBodies();
    }
    m_fieldRigidBody = std::move(bodies);
    m_field = std::move(field);
    return true;
}

bool CSceneView::PlayMusic(std::string_view path)
{
    if (!m_music || !m_soundDevice) return true;
    if (path.empty()) {
        m_music->Stop();
        m_music->Release();
        m_musicPath.clear();
        return true;
    }
    m_recentLists[kRecentBGM].PushFront(path);
    m_music->Stop();
    if (!m_music->Open(path, false, *m_soundDevice)) {
        TraceLine("PlayMusic: %s\n", m_music->GetError().c_str());
        m_music->Release();
        m_musicPath.clear();
        return true;
    }
    m_music->Play();
    m_musicPath = std::string(path);
    return true;
}

CSceneView::EOpenedFile CSceneView::GetOpenedFileKind(std::string_view path)
{
    const std::string extension = filesystem::GetExtension(path);
    const std::string lowered = filesystem::ToLowerAscii(path);
    auto isIn = [&](std::string_view folder) {
        return lowered.find(filesystem::ToLowerAscii(folder)) != std::string::npos;
    };
    if (extension == "pmx" || extension == "pmd") {
        return isIn(kFieldFolder) ? EOpenedFile::kField : EOpenedFile::kModel;
    }
    if (extension == "vmd" || extension == "vpd") return EOpenedFile::kMotion;
    if (extension == "mqo") return EOpenedFile::kField;
    if (extension == "scn") return EOpenedFile::kScene;
    for (const char* sound : kSoundExtensions) {
        if (extension == sound)
            return isIn(kVoiceFolder) ? EOpenedFile::kVoice : EOpenedFile::kMusic;
    }
    return EOpenedFile::kNone;
}

void CSceneView::OpenDroppedFiles(const std::vector<std::string>& paths)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return;
    const std::string currentFolder = filesystem::FromOsPath(current.string());
    const std::string modelFolder = filesystem::ToLowerAscii(currentFolder + "\\" + kModelFolder);
    for (const std::string& path : paths) {
        const std::string lowered = filesystem::ToLowerAscii(path);
        if (lowered.compare(0, modelFolder.size(), modelFolder) != 0) continue;
        const std::string relative = path.substr(currentFolder.size() + 1);
        LoadCharacterModel(m_characterManager ? m_characterManager->GetCurrentIndex() : 0, relative,
                           false);
        m_recentLists[kRecentModel].PushFront(relative);
        return;
    }
}

void CSceneView::OpenFiles(const std::vector<std::string>& paths)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::string programFolder =
        error ? std::string() : filesystem::FromOsPath(current.string()) + "\\";
    const std::string loweredFolder = filesystem::ToLowerAscii(programFolder);
    bool isModelLoaded = false;
    for (const std::string& dropped : paths) {
        // Inside the program folder the path is kept relative, as every list and scene file
        // stores it.
        const bool isInside =
            !programFolder.empty() &&
            filesystem::ToLowerAscii(dropped).compare(0, loweredFolder.size(), loweredFolder) == 0;
        const std::string path = isInside ? dropped.substr(programFolder.size()) : dropped;
        switch (GetOpenedFileKind(path)) {
            case EOpenedFile::kModel:
                // One selected character: a second model would only replace the first.
                if (isModelLoaded) break;
                isModelLoaded = true;
                LoadCharacterModel(m_characterManager ? m_characterManager->GetCurrentIndex() : 0,
                                   path, false);
                m_recentLists[kRecentModel].PushFront(path);
                break;
            case EOpenedFile::kMotion:
                if (!LoadCameraMotion(path)) LoadCharacterMotion(path);
                break;
            case EOpenedFile::kVoice:
                LoadVoice(path);
                break;
            case EOpenedFile::kMusic:
                PlayMusic(path);
                break;
            case EOpenedFile::kField:
                LoadField(path, true, true);
                break;
            case EOpenedFile::kScene:
                // Shows the start-up's message for a scene that does not load.
                LoadMenuScene(path);
                break;
            case EOpenedFile::kNone:
                TraceLine("OpenFiles: not a file the viewer opens: %s\n", path.c_str());
                break;
        }
    }
}

bool CSceneView::LoadCameraMotion(std::string_view path)
{
    auto motion = std::make_unique<CPolyMotion>();
    if (!motion->Load(path, false, {}, nullptr)) return false;
    const bool isCameraOnly =
        !motion->GetCameraTrack().empty() && motion->GetMorphTracks().empty() &&
        std::all_of(motion->GetBoneTracks().begin(), motion->GetBoneTracks().end(),
                    [](const auto& track) { return track.empty(); });
    if (!isCameraOnly) return false;
    m_cameraMotion = std::move(motion);
    m_recentLists[kRecentMotion].PushFront(path);
    return true;
}

double CSceneView::GetContentSeconds() const
{
    double seconds = 0.0;
    auto motionSeconds = [](const CPolyMotion& motion) {
        double end = motion.GetLastFrame() / CPolyMotion::kFramesPerSecond;
        if (const sound::CSoundBuffer* music = motion.GetMusic()) {
            end = std::max(end, motion.GetSetting().GetSoundOffsetTime() +
                                    music->GetLengthMilliseconds() / 1000.0);
        }
        return end;
    };
    if (m_cameraMotion) seconds = motionSeconds(*m_cameraMotion);
    for (size_t i = 0; m_characterManager && i < m_characterManager->GetCount(); ++i) {
        const CCharacter* character = m_characterManager->GetCharacter(static_cast<int>(i));
        const CPolyMotion* motion =
            character != nullptr ? character->GetModel().GetCurrentMotion() : nullptr;
        if (motion != nullptr) seconds = std::max(seconds, motionSeconds(*motion));
    }
    if (m_music && !m_musicPath.empty()) {
        seconds = std::max(seconds, m_music->GetLengthMilliseconds() / 1000.0);
    }
    return seconds;
}

void CSceneView::OnSpeechResult(std::string_view text)
{
    m_speechText = std::string(text);
    if (m_speechSprite) m_speechSprite->SetText(0, 0, 48, m_speechText);
    if (m_script) m_script->OnRecognized(text);
}

bool CSceneView::StartScript(std::string_view name)
{
    if (!m_script) m_script = std::make_unique<CSceneScript>(*this);
    return m_script->Start(name, m_window);
}

void CSceneView::LoadScriptCharacter(std::string_view path)
{
    const int32_t current = m_characterManager ? m_characterManager->GetCurrentIndex() : 0;
    LoadCharacterModel(current, path, false);
    const CCharacter* character = GetSelectedCharacter();
    if (character != nullptr && character->GetModel().IsLoaded() &&
        character->GetModel().GetPath() == path) {
        m_recentLists[kRecentModel].PushFront(path);
    } else {
        m_recentLists[kRecentModel].Remove(path);
    }
}

// Showing text -----------------------------------------------------------------------------

bool CSceneView::ShowNotification(std::string_view text)
{
    m_notificationText = std::string(text);
    m_notificationFade.Show(m_frameClock.GetMilliseconds());
    if (!m_notificationSprite) return false;
    const bool isSet = m_notificationSprite->SetText(0, 0, 28, text);
    m_notificationSprite->SetVisible(true);
    m_notificationSprite->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    return isSet;
}

void CSceneView::ShowError(std::string_view text)
{
    m_shownErrorText = std::string(text);
    m_isErrorShown = true;
    if (m_errorSprite) m_errorSprite->SetText(0, 0, 30, text);
}

void CSceneView::DismissError()
{
    m_isErrorShown = false;
}

std::string CSceneView::Translate(std::string_view japanese) const
{
    return m_translator.Translate(japanese);
}

void CSceneView::SaveFileLists()
{
    if (!m_hasContext) return;
    m_config.Save(m_runType);
    // A list that was never read must not overwrite its file with nothing.
    if (!m_areListsLoaded) return;
    for (int i = 0; i < kRecentListCount; ++i) m_recentLists[i].Save(kRecentListFiles[i]);
    for (int i = 0; i < kFavoriteListCount; ++i) m_favoriteLists[i].Save(kFavoriteListFiles[i]);
}

bool CSceneView::RenderSound(float* stereo, uint32_t frames)
{
    return m_soundDevice && m_soundDevice->IsLoopback() &&
           m_soundDevice->RenderLoopback(stereo, frames);
}

// Commands ---------------------------------------------------------------------------------

void CSceneView::ExecuteKeyCommand(int32_t virtualKey)
{
    m_commands->ExecuteKey(virtualKey);
}

void CSceneView::Quit()
{
    // Destroying the main window ends the program.
    if (m_window != nullptr) m_window->DestroyWindowImp();
}

void CSceneView::SetHelpShown(bool isShown)
{
    m_isHelpShown = isShown;
}

void CSceneView::ResetFieldOfView()
{
    // Kept in the configuration too, so that it stays after a restart.
    m_config.fieldOfView = kDefaultFieldOfView;
    m_projection.SetFieldOfView(kDefaultFieldOfView);
}

void CSceneView::LoadJoypadAssignments(inputdevice::CJoystick* joystick)
{
    // A damaged file leaves the assignments a new controller has.
    m_joypadCustomize = joypad::CJoypadCustomize();
    if (!m_joypadCustomize.Load()) m_joypadCustomize = joypad::CJoypadCustomize();
    std::vector<joypad::CJoypadSetting> settings;
    const int count = joystick != nullptr ? joystick->GetDeviceCount() : 0;
    for (int i = 0; i < count; ++i) {
        inputdevice::CJoystickDevice& device = *joystick->GetDevice(i);
        m_joypadCustomize.AddDevice(device.GetProductName());
        const joypad::CJoypadSetting& setting = *m_joypadCustomize.Find(device.GetProductName());
        device.SetUse(setting.isInUse != 0);
        settings.push_back(setting);
    }
    m_commands->SetJoypadSettings(std::move(settings));
}

IVRDevice* CSceneView::GetVRDevice() const
{
    return IsVRInitialized() ? m_vrDevice : nullptr;
}

void CSceneView::ResetPhysics()
{
    // The motions' current pose, without advancing their time, is the pose the bodies restart in.
    if (m_characterManager) {
        m_characterManager->UpdateAnimation(0.0f, m_morphingMode);
        for (size_t i = 0; i < m_characterManager->GetCount(); ++i) {
            m_characterManager->GetCharacter(static_cast<int>(i))->ResetPhysicsSequence();
        }
    }
    if (m_playerBody && m_playerBody->GetModel().IsLoaded()) m_playerBody->ResetPhysicsSequence();
    if (m_physics) m_physics->ClearForces();
}

// Scene files ------------------------------------------------------------------------------

SSceneVector CSceneView::GetHeadOffset()
{
    // Zero without a headset; the headset pose joins with the headset devices.
    return {};
}

void CSceneView::SetCamera(const SSceneVector& position, const SSceneQuaternion& orientation)
{
    m_camera.Set({position.x, position.y, position.z},
                 {orientation.x, orientation.y, orientation.z, orientation.w});
}

void CSceneView::SetLightAngles(float first, float second)
{
    m_lightAngles[0] = first;
    m_lightAngles[1] = second;
    UpdateLightDirection();
}

void CSceneView::SetShadowMode(uint32_t mode)
{
    m_shadowMode = mode <= SSceneFile::kShadowAll ? mode : SSceneFile::kShadowOn;
    m_renderParam.shadowOn = m_shadowMode != SSceneFile::kShadowOff ? 1 : 0;
    // "All" sets every character's shadow flag; the other modes clear it.
    const bool hasShadow = m_shadowMode == SSceneFile::kShadowAll;
    for (size_t i = 0; m_characterManager && i < m_characterManager->GetCount(); ++i) {
        m_characterManager->GetCharacter(static_cast<int>(i))->SetShadowFlag(hasShadow);
    }
}

void CSceneView::SetRenderSettings(const SSceneRenderSettings& settings)
{
    settings.WriteTo(m_renderParam);
}

void CSceneView::RemoveAllCharacters()
{
    if (m_characterManager) m_characterManager->Clear();
    // A scene file holds no camera motion: the loaded scene's camera stays where it puts it.
    m_cameraMotion.reset();
}

int32_t CSceneView::AddCharacter(bool hasShadow)
{
    if (!m_characterManager) return -1;
    // The scene's flag only says whether the character casts its shadow in the "all" shadow
    // mode; the character manager leaves out of the drawing a character added without its
    // render flag, so a scene's characters are always added as drawn ones.
    m_characterManager->AddCharacter(true).SetShadowFlag(hasShadow);
    return m_characterManager->GetCurrentIndex();
}

void CSceneView::SetCharacterPlacement(int32_t character, const SSceneVector& position,
                                       const SSceneQuaternion& orientation)
{
    CCharacter* target = GetCharacter(character);
    if (target == nullptr) return;
    target->SetPosition(position.x, position.y, position.z);
    target->SetRotation(geometry::Normalize(
        geometry::SQuaternion{orientation.x, orientation.y, orientation.z, orientation.w}));
}

bool CSceneView::LoadCharacterModel(int32_t character, std::string_view path)
{
    LoadCharacterModel(character, path, false);
    m_recentLists[kRecentModel].PushFront(path);
    return true;
}

bool CSceneView::LoadCharacterMotion(int32_t character, std::string_view path)
{
    return LoadCharacterMotion(path);
}

bool CSceneView::LoadVoice(int32_t character, std::string_view path)
{
    return LoadVoice(path);
}

void CSceneView::SetMorphWeight(int32_t character, std::string_view name, float weight)
{
    if (CCharacter* target = GetCharacter(character))
        target->GetModel().SetMorphWeight(name, weight);
}

void CSceneView::SetAdjustBoneMode(int32_t character, uint32_t mode)
{
    if (CCharacter* target = GetCharacter(character)) {
        target->GetModel().SetAdjustBoneMode(static_cast<int>(mode));
    }
}

void CSceneView::SetMotionLink(int32_t character, int32_t linkedCharacter)
{
    if (CCharacter* target = GetCharacter(character)) target->SetMotionSyncTarget(linkedCharacter);
}

void CSceneView::SetInteraction(int32_t character, const SSceneInteraction& interaction)
{
    if (CCharacter* target = GetCharacter(character)) {
        target->SetInteraction({interaction.isLookAtMe, interaction.isLookAtController,
                                interaction.isCloseEyes, interaction.isSkirt});
    }
}

void CSceneView::SetSizeFactors(int32_t character, float enlargement, float reduction)
{
    if (CCharacter* target = GetCharacter(character))
        target->GetModel().SetDrawingScaleFactors(enlargement, reduction);
}

void CSceneView::SetPosedBone(int32_t character, const SScenePosedBone& bone)
{
    CCharacter* target = GetCharacter(character);
    if (target == nullptr) return;
    const SSceneQuaternion& r = bone.rotation;
    const SSceneVector& t = bone.translation;
    if (!target->GetModel().SetManualBonePose(bone.name, {r.x, r.y, r.z, r.w}, {t.x, t.y, t.z})) {
        TraceLine("SetPosedBone: the model has no bone %s\n", bone.name.c_str());
    }
}

void CSceneView::SelectBone(std::string_view name)
{
    m_selectedBone = std::string(name);
}

bool CSceneView::LoadField(std::string_view path)
{
    return LoadField(path, true, false);
}

void CSceneView::SetFieldPlacement(const SSceneVector& position,
                                   const SSceneQuaternion& orientation)
{
    m_fieldPosition = position;
    m_fieldOrientation = orientation;
    if (m_field) m_field->SetPlacement(PlacementMatrix(position, orientation));
}

void CSceneView::SetGravity(float gravity)
{
    m_gravity = gravity;
    if (m_physics) m_physics->SetGravity(gravity);
}

void CSceneView::FinishSceneLoad(std::string_view path)
{
    m_currentScenePath = std::string(path);
}
