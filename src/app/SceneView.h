// The scene: owns the graphics and sound devices and everything the user sees and hears, runs
// the frame (timing, update, drawing of every view), and offers the operations that the
// window, the keyboard, the menu and scene files call.
#pragma once

#include "app/Camera.h"
#include "app/Config.h"
#include "app/FrameClock.h"
#include "app/FrameRateCounter.h"
#include "app/NotificationFade.h"
#include "app/Projection.h"
#include "app/RecentFileNameList.h"
#include "app/SceneCommands.h"
#include "app/SceneVoiceMouth.h"
#include "foundation/MathTypes.h"
#include "foundation/WorkerPool.h"
#include "graph/Graph.h"
#include "graph/RenderParam.h"
#include "joypad/JoypadCustomize.h"
#include "language/LanguageTranslator.h"
#include "menu/MenuHost.h"
#include "model/PolyDebugViews.h"
#include "platform/DesktopWindows.h"
#include "scenefile/SceneFileTarget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCharacter;
class CCharacterManager;
class CFramePasses;
class CMainMenu;
class CPlayerBody;
class CPolyMotion;
class CPolyObject;
class CPolyRigidBody;
class CSceneFluid;
class CSceneScript;
class CSceneHands;
class CTextSprite;
class IVRDevice;

namespace vr {
class CVRControllerManager;
}

namespace bullet {
class CBullet;
}

namespace graph {
class C3DShaderManager;
class CGraph;
class CRenderTarget;
class CTexture;
}  // namespace graph

namespace inputdevice {
class CJoystick;
}

namespace platform {
class CInputState;
class CWindowImp;
}  // namespace platform

namespace sound {
class CSoundBuffer;
class CSoundDevice;
}  // namespace sound

class CSceneView : public ISceneFileTarget, public IMenuHost {
public:
    enum ERecentList {
        kRecentModel,
        kRecentMotion,
        kRecentVoice,
        kRecentField,
        kRecentBGM,
        kRecentPlayerModel,
        kRecentListCount
    };
    enum EFavoriteList {
        kFavoriteModel,
        kFavoriteMotion,
        kFavoriteVoice,
        kFavoriteField,
        kFavoriteBGM,
        kFavoritePlayerModel,
        kFavoriteVRController,
        kFavoriteListCount
    };
    // Run types of the start-up settings.
    static constexpr int32_t kRunOculus = 0;
    static constexpr int32_t kRunSteamVR = 1;
    static constexpr int32_t kRunWindow = 2;
    static constexpr int32_t kRunLookingGlass = 3;

    // The Leap Motion setting: 0 none, 1 on the desk, 2 on the headset.
    static constexpr int32_t kLeapMotionHeadMounted = 2;
    // The tracked hands' offset from the viewer: with a headset, on it, and without one.
    static constexpr geometry::SVector3 kHandOffsetHeadset{0.0f, -0.25f, 0.35f};
    static constexpr geometry::SVector3 kHandOffsetHeadMounted{0.0f, 0.0f, 0.08f};
    static constexpr geometry::SVector3 kHandOffsetWindow{0.0f, -0.25f, 0.75f};

    // A long stall never advances the scene by more than this.
    static constexpr double kMaximumFrameSeconds = 0.05;
    static constexpr float kDefaultEyeHeight = 1.25f;
    static constexpr float kCameraStartZ = -3.0f;
    static constexpr const char* kModelFolder = "UserFile\\Model\\";
    static constexpr const char* kDefaultField = "UserFile\\Field\\LightPlane\\LightPlane.mqo";

    CSceneView();
    ~CSceneView() override;
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    // Before Initialize: mix the sound into a loopback device read with RenderSound instead of
    // playing it (0, the default, plays on the selected device).
    void SetSoundLoopback(uint32_t sampleRate) { m_soundLoopbackRate = sampleRate; }
    // Before Initialize: the recorded hand file (internal path) that a non-zero Leap Motion
    // setting plays as the tracked hands; empty, the default, plays none.
    void SetHandRecording(std::string path) { m_handRecordingPath = std::move(path); }

    // All or nothing: on false GetErrorText holds one line per failed step.
    bool Initialize(platform::CWindowImp* window, int32_t width, int32_t height, int32_t runType,
                    int32_t multisampleCount, int32_t textureFilter, int32_t sound3D,
                    int32_t leapMotion, IVRDevice* vrDevice, inputdevice::CJoystick* joystick,
                    int32_t languageIndex);
    // Releases everything in reverse order of creation; safe at any time and more than once.
    void Shutdown();
    // Timing, frame rate, one Update and one Draw; false ends the program.
    bool Frame(const platform::CInputState& keys, inputdevice::CJoystick* joystick);
    bool Update(double elapsedSeconds, const platform::CInputState& keys,
                inputdevice::CJoystick* joystick);
    bool Draw();
    // For recordings: moves the frame clock (which must be manual) by `seconds`, advances the
    // scene by all of it in steps no longer than the frame cap, counts the frame and draws it.
    bool RenderFrame(double seconds);
    bool UpdateViewSize(int32_t width, int32_t height, int32_t multisampleCount,
                        int32_t leapMotion);
    const std::string& GetErrorText() const { return m_errorText; }

    // Scene files; false with the reason shown as an error when the file cannot be loaded.
    bool LoadScene(std::string_view path);
    // Writes the scene as it is now; on success the path becomes the current scene.
    bool SaveSceneFile(std::string_view path);
    // SaveSceneFile, telling the user how it went.
    bool SaveScene(std::string_view path);
    // SaveScene under a generated name in the scene folder.
    bool SaveNewScene();
    // The scene files of the scene folder before and after the current scene, wrapping round.
    bool LoadPreviousScene();
    bool LoadNextScene();
    // The record a scene file of the scene as it is now holds.
    SSceneFile MakeSceneRecord() const;
    // Loading operations of the menu, drag and drop and scene files. Failures are shown with
    // ShowError and leave the scene running.
    bool LoadCharacterModel(int32_t character, std::string_view path, bool isPlayer);
    bool LoadCharacterMotion(std::string_view path);
    bool LoadVoice(std::string_view path);
    bool LoadField(std::string_view path, bool addToRecent, bool force);
    bool PlayMusic(std::string_view path) override;
    // The selected character back at the origin, or unturned, with its bodies reset.
    void ResetCharacterPosition();
    void ResetCharacterRotation();
    // Loads the first dropped file that lies in the model folder into the selected character.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    // What a file named on the command line opens as: by its extension, and for a PMX model or
    // a sound by the user folder it lies in (a PMX file in the field folder is a field, a sound
    // in the voice folder a voice).
    enum class EOpenedFile { kNone, kModel, kMotion, kVoice, kMusic, kField, kScene };
    static EOpenedFile GetOpenedFileKind(std::string_view path);
    // Opens files named on the command line in their order, each as its kind says, through the
    // loaders a user's choice goes through: the first model into the selected character,
    // motions into it (a motion that has only camera keys becomes the scene's camera motion),
    // voices, music, fields and scene files; other files are passed over. Paths inside the
    // program folder are kept relative to it, as the lists store them.
    void OpenFiles(const std::vector<std::string>& paths);
    // The scene's camera motion, replaced by the next one loaded; null when it has none.
    bool LoadCameraMotion(std::string_view path);
    const CPolyMotion* GetCameraMotion() const { return m_cameraMotion.get(); }
    // Seconds from the start to the end of the longest motion, camera motion or music loaded
    // (a motion's music counted from the motion's sound offset); 0 when nothing is loaded.
    double GetContentSeconds() const;
    // The recogniser's final text: shown on screen and given to the running script.
    void OnSpeechResult(std::string_view text);
    // Runs the character script of "UserFile\Script\<name>" on the first character, with the
    // speech recogniser listening; an empty name stops the running script.
    bool StartScript(std::string_view name);
    // A script's "LoadChara": the model into the selected character; the recent model list
    // gains the file when it loads and loses it when it does not.
    void LoadScriptCharacter(std::string_view path);
    const CSceneScript* GetScript() const { return m_script.get(); }

    // The notification is fully visible for a second and fades out during the next.
    bool ShowNotification(std::string_view text);
    // The error stays until DismissError (left button up, Enter, opening or closing the menu).
    void ShowError(std::string_view text);
    void DismissError();
    // The Japanese text in the interface language.
    std::string Translate(std::string_view japanese) const;
    // Saves the configuration and then the thirteen file lists.
    void SaveFileLists();

    // Keyboard and mouse commands: a key let go runs its row of the command table.
    void ExecuteKeyCommand(int32_t virtualKey);
    CSceneCommands& GetCommands() { return *m_commands; }
    // Ends the program by destroying the main window.
    void Quit();
    void SetHelpShown(bool isShown);
    // The field of view back to 45 degrees, kept in the configuration.
    void ResetFieldOfView();
    int32_t GetMorphingMode() const { return m_morphingMode; }
    void SetMorphingMode(int32_t mode) { m_morphingMode = mode; }
    bool IsPhysicsOn() const { return m_isPhysicsOn; }
    void SetPhysicsOn(bool isOn) { m_isPhysicsOn = isOn; }
    // Every character and the player body back in the pose their motions give now, their
    // bodies at rest, and the physics world without cached contacts.
    void ResetPhysics();
    // A droplet of the particle fluid, in the configured quality; the fluid clears when the
    // scale class changes. Refusals are the commands' (CSceneCommands::FireFluid).
    void FireFluid(const geometry::SVector3& origin, const geometry::SVector3& direction,
                   const geometry::SVector3& side, float speed);
    void ClearFluid();
    // The particle fluid; null without compute shaders or before the view size is set.
    CSceneFluid* GetFluid() { return m_fluid.get(); }
    // The headset device while it is initialised, otherwise none.
    IVRDevice* GetVRDevice() const;
    // The tracked hands; null without a hand source.
    const CSceneHands* GetHands() const { return m_hands.get(); }
    bool IsLeapMotionConnected() const { return m_hands != nullptr; }
    // The headset's controllers; null without a headset.
    vr::CVRControllerManager* GetVRControllers() const { return m_vrControllers.get(); }
    void ToggleMenu();
    void MenuCursorUp();
    void MenuCursorDown();
    void MenuConfirm();
    bool IsMenuOpen() const;
    // The selected slider or choice of the open menu: `amount` is the frame's elapsed seconds,
    // negative to decrease; fine with Ctrl held, coarse with Shift held.
    void AdjustMenu(float amount, bool isFine, bool isCoarse);

    // The in-scene menu; null before Initialize.
    const CMainMenu* GetMainMenu() const { return m_mainMenu.get(); }

    // IMenuHost.
    SMenuViewpoint GetMenuViewpoint() const override;
    std::string TranslateMenuText(std::string_view japanese) const override;
    void NotifyMenuText(std::string_view japanese) override;
    graph::CGraph* GetMenuGraph() override { return m_graph.get(); }
    int32_t GetMenuLanguageIndex() const override { return m_languageIndex; }
    CCharacterManager* GetMenuCharacters() override { return m_characterManager.get(); }
    bool LoadMenuFile(EMenuFileKind kind, std::string_view path) override;
    bool LoadMenuScene(std::string_view path) override;
    std::vector<std::string> GetMenuControllerNames() const override;
    void SetMenuControllerModel(int32_t controller, int32_t mode, std::string_view path) override;
    std::vector<std::string> GetMenuWindowTitles() override;
    void SetMenuDisplayWindow(int32_t index) override;
    void PerformMenuAction(EMenuAction action) override;
    float GetMenuSetting(EMenuSetting setting) const override;
    void SetMenuSetting(EMenuSetting setting, float value) override;
    void SelectMenuBone(std::string_view name) override { SelectBone(name); }
    std::string GetMenuSelectedBone() const override { return m_selectedBone; }
    const std::vector<std::string>& GetMenuFileList(EMenuFileKind kind,
                                                    bool isFavorite) const override;
    void AddToMenuFileList(EMenuFileKind kind, bool isFavorite, std::string_view path) override;
    void RemoveFromMenuFileList(EMenuFileKind kind, bool isFavorite,
                                std::string_view path) override;
    bool StartMenuScript(std::string_view name) override { return StartScript(name); }

    // ISceneFileTarget.
    SSceneVector GetHeadOffset() override;
    void SetCamera(const SSceneVector& position, const SSceneQuaternion& orientation) override;
    void SetLightAngles(float first, float second) override;
    void SetShadowMode(uint32_t mode) override;
    void SetRenderSettings(const SSceneRenderSettings& settings) override;
    void RemoveAllCharacters() override;
    int32_t AddCharacter(bool hasShadow) override;
    void SetCharacterPlacement(int32_t character, const SSceneVector& position,
                               const SSceneQuaternion& orientation) override;
    bool LoadCharacterModel(int32_t character, std::string_view path) override;
    bool LoadCharacterMotion(int32_t character, std::string_view path) override;
    bool LoadVoice(int32_t character, std::string_view path) override;
    void SetMorphWeight(int32_t character, std::string_view name, float weight) override;
    void SetAdjustBoneMode(int32_t character, uint32_t mode) override;
    void SetInteraction(int32_t character, const SSceneInteraction& interaction) override;
    void SetMotionLink(int32_t character, int32_t linkedCharacter) override;
    void SetSizeFactors(int32_t character, float enlargement, float reduction) override;
    void SetPosedBone(int32_t character, const SScenePosedBone& bone) override;
    void SelectBone(std::string_view name) override;
    bool LoadField(std::string_view path) override;
    void SetFieldPlacement(const SSceneVector& position,
                           const SSceneQuaternion& orientation) override;
    void SetGravity(float gravity) override;
    void FinishSceneLoad(std::string_view path) override;

    // The bone picked for bone operations by name; it stays picked across model loads.
    const std::string& GetSelectedBone() const { return m_selectedBone; }

    // Mixes the next frames of a loopback sound device into `stereo` (left, right, ...).
    bool RenderSound(float* stereo, uint32_t frames);

    // Debug views drawn over every model: bone lines, rigid body shapes, joint markers, the
    // marker sphere and the spheres of the characters' skirts; each off until switched on.
    void SetBoneViewOn(bool on) { m_debugViews.isBoneViewOn = on; }
    void SetRigidBodyViewOn(bool on) { m_debugViews.isRigidBodyViewOn = on; }
    void SetJointViewOn(bool on) { m_debugViews.isJointViewOn = on; }
    void SetMarkerOn(bool on) { m_debugViews.isMarkerOn = on; }
    void SetInteractionMarkerOn(bool on) { m_debugViews.isInteractionMarkerOn = on; }
    const SDebugViewSwitches& GetDebugViews() const { return m_debugViews; }
    // The shadow map shown in the window's top-left corner; off until switched on.
    void SetShadowMapPreviewOn(bool on) { m_isShadowMapPreviewOn = on; }
    bool IsShadowMapPreviewOn() const { return m_isShadowMapPreviewOn; }

    graph::CGraph* GetGraph() { return m_graph.get(); }
    // The frame's targets and passes; null before Initialize.
    const CFramePasses* GetFramePasses() const { return m_framePasses.get(); }
    CFramePasses* GetFramePasses() { return m_framePasses.get(); }
    const CConfig& GetConfig() const { return m_config; }
    CConfig& GetConfig() { return m_config; }
    CFrameClock& GetFrameClock() { return m_frameClock; }
    CCamera& GetCamera() { return m_camera; }
    const CProjection& GetProjection() const { return m_projection; }
    CRenderParam& GetRenderParam() { return m_renderParam; }
    const geometry::SVector3& GetLightDirection() const { return m_lightDirection; }
    const CRecentFileNameList& GetRecentList(ERecentList list) const { return m_recentLists[list]; }
    sound::CSoundDevice* GetSoundDevice() { return m_soundDevice.get(); }
    const sound::CSoundBuffer* GetMusic() const { return m_music.get(); }
    const std::string& GetSpeechText() const { return m_speechText; }
    const std::string& GetFieldPath() const { return m_fieldPath; }
    const CPolyObject* GetField() const { return m_field.get(); }
    const SSceneVector& GetFieldPosition() const { return m_fieldPosition; }
    const SSceneQuaternion& GetFieldOrientation() const { return m_fieldOrientation; }
    CCharacterManager* GetCharacterManager() { return m_characterManager.get(); }
    bullet::CBullet* GetPhysics() { return m_physics.get(); }
    // The model standing for the user; empty until a player model is loaded.
    const CCharacter* GetPlayerBody() const { return m_playerBody.get(); }
    // The selected character, or none.
    CCharacter* GetSelectedCharacter();
    const std::string& GetCurrentScenePath() const { return m_currentScenePath; }
    float GetGravity() const { return m_gravity; }
    uint32_t GetShadowMode() const { return m_shadowMode; }
    double GetFrameRate() const { return m_frameRateCounter.GetFrameRate(); }
    const std::string& GetFrameRateText() const { return m_frameRateCounter.GetText(); }
    uint64_t GetFrameCount() const { return m_totalFrameCount; }
    // Scene time advanced by Update since Initialize, in seconds.
    double GetSceneTime() const { return m_sceneTime; }
    int32_t GetViewWidth() const { return m_viewWidth; }
    int32_t GetViewHeight() const { return m_viewHeight; }

    const std::string& GetNotificationText() const { return m_notificationText; }
    const CNotificationFade& GetNotificationFade() const { return m_notificationFade; }
    const std::string& GetShownErrorText() const { return m_shownErrorText; }
    bool IsErrorShown() const { return m_isErrorShown; }
    const CTextSprite* GetNotificationSprite() const { return m_notificationSprite.get(); }
    bool IsHelpShown() const { return m_isHelpShown; }

    static const char* const kRecentListFiles[kRecentListCount];
    static const char* const kFavoriteListFiles[kFavoriteListCount];

    bool IsVRInitialized() const;

private:
    bool Fail(const char* lineUtf8);
    // Initialisation steps that have more than one line.
    bool InitializeSound(int32_t sound3D);
    bool CreateTextSprites();
    bool CreateTextSprite(std::unique_ptr<CTextSprite>& sprite, int width, int height, int size,
                          float scale, int x, int y, const char* failureUtf8);
    bool CreateFramePasses();
    // The hand tracker on its source, once, when the Leap Motion setting asks for it; without a
    // source the scene runs without hands.
    void ConnectHands(int32_t leapMotion);
    // The hands' bodies and their offset from the viewer.
    bool CreateHandObjects(int32_t leapMotion);
    void LoadFileLists();
    void UpdateLightDirection();
    // Each controller on or off as the assignment of its model says; one button set each.
    void LoadJoypadAssignments(inputdevice::CJoystick* joystick);
    bool UpdateFrameRateText();
    void UpdateListener();
    void UpdateNotification();
    bool UpdateCharacters(double elapsedSeconds);
    // The camera takes the pose of the first camera track among the characters' motions, else
    // of the scene's camera motion, which keeps the time of the first character's motion.
    void UpdateCameraMotion(float milliseconds);
    // Without a headset the player body stands where the camera is, its eyes at the camera.
    void UpdatePlayerHead();
    // While hands are tracked the player body's arms reach for them; a side whose hand is not
    // tracked returns to its rest pose.
    void UpdatePlayerHands();
    bool LoadPlayerModel(std::string_view path);
    // Shows the setting-file notification or the load error a character load left.
    void ReportCharacterLoad(const CCharacter& character, bool isLoaded);
    // The physics reset sequence after a placement reset, and the notification that tells it.
    void FinishCharacterReset(CCharacter& character, const char* noticeUtf8);
    bool LoadLoadingIcon();
    CCharacter* GetCharacter(int32_t character);
    // ShowError with the message translated and the reason on the next line.
    void ShowLoadError(const char* messageUtf8, std::string_view reason);
    static SSceneCharacter MakeCharacterRecord(const CCharacter& character);
    // Loads a scene stepped to and shows its caption with the scene's name.
    bool StepScene(const std::string& path, const char* captionUtf8);

    // What lies over the scene in every view.
    bool DrawTextSprites(const geometry::SMatrix4& projection);
    bool DrawMenu(const geometry::SMatrix4& view, const geometry::SMatrix4& projection);
    // The scene's value behind a menu setting that is a plain number, or null.
    float* GetMenuValue(EMenuSetting setting);
    CRecentFileNameList& GetMenuList(EMenuFileKind kind, bool isFavorite);

    // Context.
    platform::CWindowImp* m_window = nullptr;
    int32_t m_runType = kRunWindow;
    int32_t m_textureFilter = 0;
    int32_t m_leapMotion = 0;
    int32_t m_languageIndex = 0;
    IVRDevice* m_vrDevice = nullptr;
    CConfig m_config;
    CLanguageTranslator m_translator;
    bool m_hasContext = false;
    std::string m_errorText;
    // Physics: the world's gravity value g, (0, −10 × g, 0) in model units.
    std::unique_ptr<bullet::CBullet> m_physics;
    float m_gravity = 9.8f;
    bool m_isPhysicsOn = true;
    // Sound.
    uint32_t m_soundLoopbackRate = 0;
    std::unique_ptr<sound::CSoundDevice> m_soundDevice;
    std::unique_ptr<sound::CSoundBuffer> m_music;
    std::string m_musicPath;
    // Camera and light.
    CCamera m_camera;
    std::unique_ptr<CPolyMotion> m_cameraMotion;
    CProjection m_projection;
    float m_lightAngles[2] = {45.0f, 60.0f};  // degrees
    geometry::SVector3 m_lightDirection;
    // Graphics.
    std::unique_ptr<graph::CGraph> m_graph;
    std::unique_ptr<graph::C3DShaderManager> m_shaderManager;
    std::unique_ptr<CFramePasses> m_framePasses;
    CRenderParam m_renderParam;
    int32_t m_multisampleCount = 0;
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
    uint32_t m_shadowMode = 1;
    // Content.
    // One thread per processor for the characters' steps of each frame.
    thread::CWorkerPool m_workerPool;
    std::unique_ptr<CCharacterManager> m_characterManager;
    int32_t m_morphingMode = 2;  // 0 none, 1 CPU, 2 GPU
    // Picked by name, so the pick carries over to the next model's skeleton.
    std::string m_selectedBone;
    std::unique_ptr<CCharacter> m_playerBody;
    std::unique_ptr<CPlayerBody> m_playerBodyDriver;
    // The field's bodies (a PMX field loaded with its skeleton); the field refers to them.
    std::unique_ptr<CPolyRigidBody> m_fieldRigidBody;
    std::unique_ptr<CPolyObject> m_field;
    std::string m_fieldPath;
    // The desktop's windows as the window page last listed them.
    std::vector<platform::SDesktopWindow> m_desktopWindows;
    SSceneVector m_fieldPosition;
    SSceneQuaternion m_fieldOrientation;
    std::unique_ptr<CPolyObject> m_loadingIcon;
    std::unique_ptr<vr::CVRControllerManager> m_vrControllers;
    std::unique_ptr<CSceneFluid> m_fluid;
    std::string m_handRecordingPath;
    std::unique_ptr<CSceneHands> m_hands;
    // The hands come from the headset's runtime, in the head's frame.
    bool m_isHandSourceHeadset = false;
    std::vector<geometry::SMatrix4> m_fluidColliders;
    float m_loadingIconAngle = 0.0f;  // degrees
    std::unique_ptr<CMainMenu> m_mainMenu;
    // Text displays.
    std::unique_ptr<CTextSprite> m_notificationSprite;
    std::unique_ptr<CTextSprite> m_errorSprite;
    std::unique_ptr<CTextSprite> m_speechSprite;
    std::unique_ptr<CTextSprite> m_frameRateSprite;
    std::unique_ptr<CTextSprite> m_helpSprite;
    bool m_isErrorShown = false;
    bool m_isHelpShown = false;
    bool m_isSpeechShown = false;
    CNotificationFade m_notificationFade;
    std::string m_notificationText;
    std::string m_shownErrorText;
    std::string m_speechText;
    // File lists.
    std::array<CRecentFileNameList, kRecentListCount> m_recentLists;
    std::array<CRecentFileNameList, kFavoriteListCount> m_favoriteLists;
    bool m_areListsLoaded = false;
    std::string m_currentScenePath;
    // Timing.
    CFrameClock m_frameClock;
    double m_lastCounterSeconds = 0.0;
    CFrameRateCounter m_frameRateCounter;
    uint64_t m_totalFrameCount = 0;
    double m_sceneTime = 0.0;
    // Debug views.
    SDebugViewSwitches m_debugViews;
    // Keys, buttons and the operation modes.
    std::unique_ptr<CSceneCommands> m_commands;
    // Character scripts; made on the first start.
    std::unique_ptr<CSceneScript> m_script;
    CSceneVoiceMouth m_voiceMouth;
    joypad::CJoypadCustomize m_joypadCustomize;
    bool m_isShadowMapPreviewOn = false;
};
