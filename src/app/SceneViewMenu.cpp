// The scene view's side of the in-scene menu: the commands that drive it, its drawing in the
// view, and the scene as the menu sees it (IMenuHost).
#include "app/SceneView.h"

#include "app/SceneFluid.h"

#include "app/VRDevice.h"
#include "app/Viewer.h"
#include "bullet/PolyRigidBody.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "foundation/TextConvert.h"
#include "menu/MainMenu.h"
#include "model/PolyObject.h"
#include "platform/WindowImp.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"
#include "vr/VRController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kShadowMapSizeLevels = 3;
constexpr int32_t kReverbPresetCount = 30;
// The perspective the camera page resets to.
constexpr float kResetNearPlane = 0.01f;
constexpr float kResetFarPlane = 500.0f;
constexpr float kResetFieldOfView = 45.0f;

// GetMenuList and GetMenuFileList index the recent and favorite lists by EMenuFileKind, so the
// number of real file kinds before Count must equal kRecentListCount; this check stops the build
// if the enum and the lists part ways.
static_assert(static_cast<int>(EMenuFileKind::Count) == CSceneView::kRecentListCount);
// The player model's favorite list is found at kFavoritePlayerModel, so this keeps that index
// equal to the PlayerModel kind that GetMenuList uses for it.
static_assert(static_cast<int>(EMenuFileKind::PlayerModel) == CSceneView::kFavoritePlayerModel);

// Maps a menu setting to the on/off field of the configuration it edits, or nullptr when the
// setting is not such a flag; GetMenuSetting reads the flag as 0 or 1, and SetMenuSetting stores
// any nonzero value as true.
bool* ConfigFlag(CConfig& config, EMenuSetting setting)
{
    switch (setting) {
        case EMenuSetting::AmbientOcclusion:
            return &config.ambientOcclusion;
        case EMenuSetting::ViveHandTracking:
            return &config.viveHandTracking;
        case EMenuSetting::HideWindowWhileHandTracking:
            return &config.hideWindowWhileHandTracking;
        case EMenuSetting::ColorKey:
            return &config.headsetCameraColorKey;
        case EMenuSetting::LeapMotionMirroring:
            return &config.leapMotionMirroring;
        case EMenuSetting::HandContact:
            return &config.handContact;
        case EMenuSetting::PitchLock:
            return &config.pitchLock;
        case EMenuSetting::HeightLock:
            return &config.heightLock;
        case EMenuSetting::ReliefMapping:
            return &config.reliefMapping;
        case EMenuSetting::FluidEnabled:
            return &config.fluidEnabled;
        case EMenuSetting::DisplayScreenCursor:
            return &config.displayScreenCursor;
        case EMenuSetting::PmxFieldOption:
            return &config.pmxFieldOption;
        default:
            return nullptr;
    }
}

// Maps a menu setting to the integer choice in the configuration it edits, or nullptr;
// SetMenuSetting rounds the menu's float and clamps it to 0 through LastChoice before storing it,
// so every choice found here needs a matching upper bound there.
int32_t* ConfigChoice(CConfig& config, EMenuSetting setting)
{
    switch (setting) {
        case EMenuSetting::ReverbPreset:
            return &config.reverbPreset;
        case EMenuSetting::ShadowMapSizeLevel:
            return &config.shadowMapSizeLevel;
        case EMenuSetting::LeapHandFunction:
            return &config.leapHandFunction;
        case EMenuSetting::LeapHandAction:
            return &config.leapHandAction;
        case EMenuSetting::FluidScale:
            return &config.fluidScale;
        case EMenuSetting::FluidQuality:
            return &config.fluidQuality;
        case EMenuSetting::MorphingMode:
            return &config.morphingMode;
        default:
            return nullptr;
    }
}

// The highest value of a choice kept in the configuration.
int32_t LastChoice(EMenuSetting setting)
{
    // Settings without a case of their own, such as LeapHandFunction and LeapHandAction, fall to
    // the default and can hold only 0 or 1; MorphingMode tops out at kMorphDevice.
    switch (setting) {
        case EMenuSetting::ReverbPreset:
            // With 30 presets the stored choice runs from 0 to 29.
            return kReverbPresetCount - 1;
        case EMenuSetting::ShadowMapSizeLevel:
            return kShadowMapSizeLevels - 1;
        case EMenuSetting::MorphingMode:
            return CPolyObject::kMorphDevice;
        case EMenuSetting::FluidScale:
        case EMenuSetting::FluidQuality:
            // FluidScale and FluidQuality take four choices, 0 through 3.
            return 3;
        default:
            return 1;
    }
}

}  // namespace

// Commands ---------------------------------------------------------------------------------

// Opening, closing and confirming dismiss the error.
void CSceneView::ToggleMenu()
{
    DismissError();
    if (m_mainMenu) m_mainMenu->Toggle();
}

void CSceneView::MenuCursorUp()
{
    // Does nothing without a menu; moving the cursor leaves any error showing, unlike toggling and
    // confirming.
    if (m_mainMenu) m_mainMenu->SelectPrevious();
}

void CSceneView::MenuCursorDown()
{
    if (m_mainMenu) m_mainMenu->SelectNext();
}

void CSceneView::MenuConfirm()
{
    DismissError();
    // Enter runs only while the menu is open, so confirming with the menu closed does nothing but
    // dismiss the error.
    if (IsMenuOpen()) m_mainMenu->Enter();
}

bool CSceneView::IsMenuOpen() const
{
    // The menu pointer may be null, so each command that goes through it either checks here or
    // tests m_mainMenu first.
    return m_mainMenu && m_mainMenu->IsOpen();
}

// The amount is scaled by 1000 on its way to Adjust, so 0.016 reaches the menu as 16; isFine and
// isCoarse pass through unchanged, and with the menu closed the call does nothing.
void CSceneView::AdjustMenu(float amount, bool isFine, bool isCoarse)
{
    // The menu's steps are per millisecond.
    if (IsMenuOpen()) m_mainMenu->Adjust(amount * 1000.0f, isFine, isCoarse);
}

bool CSceneView::DrawMenu(const geometry::SMatrix4& view, const geometry::SMatrix4& projection)
{
    // A closed menu reports true, so a caller treats nothing to draw as success; false can come
    // only from the menu's own Draw.
    if (!IsMenuOpen()) return true;
    // The menu lies over everything, also over a controller held closer than its boards.
    m_graph->ClearCurrentDepth();
    // The pass carries the view's shader manager and render parameters by pointer, so the menu
    // draws with whatever render parameters the scene holds at this moment.
    SPolyDrawPass pass;
    pass.shaderManager = m_shaderManager.get();
    pass.renderParam = &m_renderParam;
    pass.view = view;
    pass.projection = projection;
    // The far distance comes from the live projection, so it follows near and far plane changes
    // made through SetMenuSetting and ResetPerspective.
    pass.farDistance = m_projection.GetFarPlane();
    const bool isDrawn = m_mainMenu->Draw(pass, *m_graph);
    // Sets the depth-stencil state with both arguments true after the menu's draw, so what is
    // drawn after the menu does not inherit the state the menu left.
    m_graph->SetDepthStencilState(true, true);
    return isDrawn;
}

// The scene as the menu sees it --------------------------------------------------------------

SMenuViewpoint CSceneView::GetMenuViewpoint() const
{
    // With a headset the boards face the wearer's head; without one the camera is the head.
    const SViewerHead head = GetViewerHead(m_camera, GetVRDevice());
    // The third member tells the menu whether a headset is in use, alongside the head position and
    // orientation.
    return {head.position, head.orientation, IsVRInitialized()};
}

std::string CSceneView::TranslateMenuText(std::string_view japanese) const
{
    return Translate(japanese);
}

void CSceneView::NotifyMenuText(std::string_view japanese)
{
    // The text is translated before it is shown, the same way TranslateMenuText returns it.
    ShowNotification(Translate(japanese));
}

bool CSceneView::LoadMenuFile(EMenuFileKind kind, std::string_view path)
{
    // The selection is read before anything loads, so the Voice case checks the character that was
    // selected when the call began.
    CCharacter* character = GetSelectedCharacter();
    bool isLoaded = false;
    switch (kind) {
        case EMenuFileKind::Model:
            // The model goes into the character manager's current slot, or slot 0 when there is no
            // manager; the last argument false sets it apart from the player model load below.
            LoadCharacterModel(m_characterManager ? m_characterManager->GetCurrentIndex() : 0, path,
                               false);
            // A model loaded into an empty scene made the first character.
            character = GetSelectedCharacter();
            // Success needs the selected character's model to be loaded and to come from this
            // exact path, so a failed load that left an older model in place still gives false;
            // this case returns at once and never reaches the recent list cleanup below.
            return character != nullptr && character->GetModel().IsLoaded() &&
                   character->GetModel().GetPath() == path;
        case EMenuFileKind::PlayerModel:
            // The player body always loads into slot 0, with true as the last argument, and is
            // judged by the same loaded-and-same-path test as a character model.
            LoadCharacterModel(0, path, true);
            return m_playerBody && m_playerBody->GetModel().IsLoaded() &&
                   m_playerBody->GetModel().GetPath() == path;
        case EMenuFileKind::Motion:
            // Motion reports its own result and, like the two model cases, returns before the
            // recent list cleanup.
            return LoadCharacterMotion(path);
        case EMenuFileKind::Voice:
            LoadVoice(path);
            // A voice counts as loaded only when the selected character now holds this path; with
            // no character selected it fails.
            isLoaded = character != nullptr && character->GetVoicePath() == path;
            break;
        case EMenuFileKind::Field:
            LoadField(path, true, false);
            // An empty path counts as loaded once it is recorded and a field object exists, so
            // clearing the field succeeds; any other path also needs the field to report itself
            // loaded.
            isLoaded = m_fieldPath == path && m_field && (path.empty() || m_field->IsLoaded());
            break;
        case EMenuFileKind::BGM:
            PlayMusic(path);
            // Music is judged by the recorded path alone.
            isLoaded = m_musicPath == path;
            break;
        case EMenuFileKind::Count:
            // Count is not a file kind, so it fails without touching any list.
            return false;
    }
    // A file that does not load leaves the recent list it may have been put in front of.
    if (!isLoaded) RemoveFromMenuFileList(kind, false, path);
    // Only the recent list, isFavorite false, loses a path that did not load; a favorite keeps it.
    return isLoaded;
}

std::vector<std::string> CSceneView::GetMenuControllerNames() const
{
    std::vector<std::string> names;
    // With no controller set the menu receives an empty list.
    if (!m_vrControllers) return names;
    for (const auto& controller : m_vrControllers->GetControllers()) {
        // A runtime that has not said which kind of controller it is gives no name.
        const std::string& name = controller->GetRenderModelName();
        // An unnamed controller is shown by its 1-based position, because names.size() counts the
        // controllers before it: the third controller becomes "#3".
        names.push_back(name.empty() ? "#" + std::to_string(names.size() + 1) : name);
    }
    return names;
}

void CSceneView::SetMenuControllerModel(int32_t controller, int32_t mode, std::string_view path)
{
    // With no controller set, or no controller at this index, the call does nothing at all.
    vr::CVRController* chosen =
        m_vrControllers ? m_vrControllers->GetController(controller) : nullptr;
    if (chosen == nullptr) return;
    // The mode is applied before any file loads, so choosing the user model with an empty path
    // switches the mode without loading anything.
    chosen->SetMode(mode, m_textureFilter != 0, *m_graph);
    // Only the user model mode with a nonempty path goes on to load a file.
    if (mode != vr::CVRController::kModeUserModel || path.empty()) return;
    // A model that does not load leaves the device's model showing and says why.
    if (!chosen->LoadUserModel(path, m_textureFilter != 0, CCharacter::kLoadScale, {}, *m_graph))
        ShowError(chosen->GetErrorText());
}

std::vector<std::string> CSceneView::GetMenuWindowTitles()
{
    // The list is kept in m_desktopWindows so that SetMenuDisplayWindow can turn the menu's index
    // back into a window handle; the returned titles follow its order one to one.
    m_desktopWindows = platform::CDesktopWindows::Get().List();
    std::vector<std::string> titles;
    for (const platform::SDesktopWindow& window : m_desktopWindows) titles.push_back(window.title);
    return titles;
}

void CSceneView::SetMenuDisplayWindow(int32_t index)
{
    // The index refers to the list from the latest GetMenuWindowTitles call; an index outside it,
    // or a missing field, leaves every material as it is.
    if (index < 0 || static_cast<size_t>(index) >= m_desktopWindows.size() || !m_field) return;
    for (const auto& material : m_field->GetMaterials()) {
        // Every material of the field takes the same window, together with the current screen
        // cursor setting.
        material->SetScreenSource(m_desktopWindows[static_cast<size_t>(index)].handle,
                                  m_config.displayScreenCursor);
    }
}

bool CSceneView::LoadMenuScene(std::string_view path)
{
    // A scene that loads returns at once and shows no message.
    if (LoadScene(path)) return true;
    // The message the start-up shows for a scene that does not load, with the file's path.
    std::string message = Translate(text::Utf8ToCp932("シーンファイル【 %s 】"));
    // Only the first "%s" in the translated text is replaced by the path; a translation without it
    // is shown without the path.
    if (const size_t at = message.find("%s"); at != std::string::npos) {
        message.replace(at, 2, path);
    }
    // The translated second half of the message follows on its own line.
    ShowError(message + "\n" + Translate(text::Utf8ToCp932("の読み込みに失敗しました")));
    return false;
}

void CSceneView::PerformMenuAction(EMenuAction action)
{
    switch (action) {
        case EMenuAction::ResetCharacterPosition:
            ResetCharacterPosition();
            break;
        case EMenuAction::ResetCharacterRotation:
            ResetCharacterRotation();
            break;
        case EMenuAction::ResetFieldPlacement:
            // Both placement arguments are passed as {}, which is what resetting the field
            // placement means here.
            SetFieldPlacement({}, {});
            break;
        case EMenuAction::SaveNewScene:
            SaveNewScene();
            break;
        case EMenuAction::SaveCurrentScene:
            // Without a current scene path, saving the current scene behaves like saving a new
            // one.
            if (m_currentScenePath.empty()) {
                SaveNewScene();
            } else {
                SaveScene(m_currentScenePath);
            }
            break;
        case EMenuAction::Quit:
            // Destroying the main window ends the program.
            if (m_window != nullptr) m_window->DestroyWindowImp();
            break;
        case EMenuAction::ResetPlayerRotation:
            // The camera rotation is set to its default value, then the user is told with a
            // translated notification.
            m_camera.SetRotation({});
            ShowNotification(Translate(text::Utf8ToCp932("カメラ回転の初期化")));
            break;
        case EMenuAction::SwitchRotationCorrection:
            m_config.cameraRotationCorrection = !m_config.cameraRotationCorrection;
            break;
        case EMenuAction::ResetPerspective:
            // The configuration takes the reset values first, so the projection rebuilt below and
            // the menu's later reads agree.
            m_config.nearPlane = kResetNearPlane;
            m_config.farPlane = kResetFarPlane;
            m_config.fieldOfView = kResetFieldOfView;
            // Width and height are kept as they are; only the field of view and the planes change.
            m_projection.Set(m_projection.GetWidth(), m_projection.GetHeight(),
                             m_config.fieldOfView, m_config.nearPlane, m_config.farPlane);
            break;
        case EMenuAction::SwitchCameraMotion:
            m_config.useCameraMotion = !m_config.useCameraMotion;
            break;
        // Count is not an action and does nothing.
        case EMenuAction::Count:
            break;
    }
}

// Returns a pointer to the float a setting edits directly, or nullptr for settings kept as flags,
// choices or elsewhere; GetMenuSetting and SetMenuSetting try this lookup before ConfigFlag and
// ConfigChoice, so a setting found here is never treated as a flag or choice.
float* CSceneView::GetMenuValue(EMenuSetting setting)
{
    using S = EMenuSetting;
    CRenderParam& render = m_renderParam;
    // Indices 2, 5, 8 and 11, the third value of each group of three, are never reached from the
    // menu.
    float* const eyes = m_config.headsetCameraEyeAdjustments;
    switch (setting) {
        case S::MasterVolume:
            return &m_config.masterVolume;
        case S::LightAngleY:
            // The light angles are written as raw values; SetMenuSetting then calls
            // UpdateLightDirection for these two settings.
            return &m_lightAngles[0];
        case S::LightAngleZ:
            return &m_lightAngles[1];
        case S::LightIntensity:
            return &render.lightIntensity;
        case S::LightColourR:
            return &render.lightColour[0];
        case S::LightColourG:
            return &render.lightColour[1];
        case S::LightColourB:
            return &render.lightColour[2];
        case S::ShadowRate:
            return &render.shadowRate;
        case S::ShadowColourR:
            return &render.shadowColour[0];
        case S::ShadowColourG:
            return &render.shadowColour[1];
        case S::ShadowColourB:
            return &render.shadowColour[2];
        case S::AmbientOcclusionRate:
            return &m_config.ambientOcclusionParameter;
        case S::ScatteringBetaR:
            return &render.betaR;
        case S::ScatteringBetaM:
            return &render.betaM;
        case S::ScatteringG:
            return &render.g;
        case S::ScatteringDistance:
            return &render.distance;
        case S::ScatteringLightR:
            return &render.scatteringLightColour[0];
        case S::ScatteringLightG:
            return &render.scatteringLightColour[1];
        case S::ScatteringLightB:
            return &render.scatteringLightColour[2];
        case S::SunColourR:
            return &render.sunColour[0];
        case S::SunColourG:
            return &render.sunColour[1];
        case S::SunColourB:
            return &render.sunColour[2];
        case S::ShoulderStrength:
            return &render.shoulderStrength;
        case S::LinearStrength:
            return &render.linearStrength;
        case S::LinearAngle:
            return &render.linearAngle;
        case S::ToeStrength:
            return &render.toeStrength;
        case S::ToeNumerator:
            return &render.toeNumerator;
        case S::ToeDenominator:
            return &render.toeDenominator;
        case S::ExposureBias:
            return &render.exposureBias;
        case S::WhitePoint:
            return &render.whitePoint;
        case S::ColorKeyR:
            return &m_config.colorKeyValues[0];
        case S::ColorKeyG:
            return &m_config.colorKeyValues[1];
        case S::ColorKeyB:
            return &m_config.colorKeyValues[2];
        case S::ColorKeyLuminance:
            return &m_config.colorKeyValues[3];
        case S::ColorKeyThreshold:
            return &m_config.colorKeyValues[4];
        case S::MoveSpeed:
            return &m_config.moveSpeed;
        case S::RotationSpeed:
            return &m_config.rotationSpeed;
        case S::NearPlane:
            return &m_config.nearPlane;
        case S::FarPlane:
            return &m_config.farPlane;
        case S::FieldOfView:
            return &m_config.fieldOfView;
        case S::FluidColourR:
            return &m_config.fluidColor[0];
        case S::FluidColourG:
            return &m_config.fluidColor[1];
        case S::FluidColourB:
            return &m_config.fluidColor[2];
        case S::FluidAlpha:
            return &m_config.fluidParameters[0];
        case S::FluidRoughness:
            return &m_config.fluidParameters[1];
        case S::FluidMetallic:
            return &m_config.fluidParameters[2];
        case S::FluidEmitHeight:
            return &m_config.fluidEmitHeight;
        case S::FluidEmitPitch:
            return &m_config.fluidEmitPitch;
        case S::Gravity:
            // Gravity is written as a raw value; SetMenuSetting applies it afterwards through
            // SetGravity.
            return &m_gravity;
        // Positions of the left and right eye, then their angles: x and y of three each.
        case S::LeftEyeHorizontal:
            return &eyes[0];
        case S::LeftEyeVertical:
            return &eyes[1];
        case S::RightEyeHorizontal:
            return &eyes[3];
        case S::RightEyeVertical:
            return &eyes[4];
        case S::LeftEyeHorizontalAngle:
            return &eyes[6];
        case S::LeftEyeVerticalAngle:
            return &eyes[7];
        case S::RightEyeHorizontalAngle:
            return &eyes[9];
        case S::RightEyeVerticalAngle:
            return &eyes[10];
        default:
            return nullptr;
    }
}

// Reads a setting as a float: direct values as they are, flags as 0 or 1, choices as their
// integer, and the remaining settings through the cases below.
float CSceneView::GetMenuSetting(EMenuSetting setting) const
{
    // The lookups hand out pointers into the scene; reading through them changes nothing.
    CSceneView& scene = const_cast<CSceneView&>(*this);
    if (const float* value = scene.GetMenuValue(setting)) return *value;
    if (const bool* flag = ConfigFlag(scene.m_config, setting)) return *flag ? 1.0f : 0.0f;
    if (const int32_t* choice = ConfigChoice(scene.m_config, setting)) {
        return static_cast<float>(*choice);
    }
    switch (setting) {
        case EMenuSetting::VoicePosition: {
            const CCharacter* character = scene.GetSelectedCharacter();
            const sound::CSoundBuffer* voice = character ? character->GetVoice() : nullptr;
            // Without a voice, or with a buffer of no frames, the position reads 0, which avoids
            // dividing by zero; otherwise it is the fraction played, so frame 22050 of 44100 reads
            // 0.5.
            if (voice == nullptr || voice->GetFrames() == 0) return 0.0f;
            return static_cast<float>(voice->GetPlayPosition()) /
                   static_cast<float>(voice->GetFrames());
        }
        case EMenuSetting::PhysicallyBased:
            return m_renderParam.physicallyBased != 0 ? 1.0f : 0.0f;
        case EMenuSetting::OperationMode:
            return static_cast<float>(m_commands->GetOperationMode());
        case EMenuSetting::ShadowMode:
            return static_cast<float>(m_shadowMode);
        case EMenuSetting::Outline:
            return m_renderParam.outlineOn != 0 ? 1.0f : 0.0f;
        case EMenuSetting::PlayerAdjustBoneMode:
            return m_playerBody ? static_cast<float>(m_playerBody->GetModel().GetAdjustBoneMode())
                                : 0.0f;
        case EMenuSetting::RightControllerFunction:
            return static_cast<float>(m_commands->GetRightControllerFunction());
        case EMenuSetting::HeadsetCameraMaskDevice:
            return m_vrControllers ? static_cast<float>(m_vrControllers->GetMaskControllerIndex())
                                   : -1.0f;
        case EMenuSetting::HeadsetCameraMaskSize:
            // Without a controller set the mask size reads 1.
            return m_vrControllers ? m_vrControllers->GetMaskSize() : 1.0f;
        default:
            // The headset camera display joins with a headset camera.
            return 0.0f;
    }
}

void CSceneView::SetMenuSetting(EMenuSetting setting, float value)
{
    // NaN and infinite values are dropped before anything is written or applied.
    if (!std::isfinite(value)) return;
    // Direct values are stored unclamped; flags take any nonzero value as true; choices are
    // rounded and clamped, so 4.4 for ReverbPreset stores 4 and 37 stores 29.
    if (float* target = GetMenuValue(setting)) {
        *target = value;
    } else if (bool* flag = ConfigFlag(m_config, setting)) {
        *flag = value != 0;
    } else if (int32_t* choice = ConfigChoice(m_config, setting)) {
        *choice = std::clamp(static_cast<int32_t>(std::lround(value)), 0, LastChoice(setting));
    }
    // The rounded value serves the integer settings below, so 1.6 counts as 2 and 0.4 as 0.
    const auto choice = static_cast<int32_t>(std::lround(value));
    switch (setting) {
        case EMenuSetting::MasterVolume:
            // The volume is read back from the configuration after the store above.
            if (m_soundDevice) m_soundDevice->SetMasterVolume(m_config.masterVolume);
            break;
        case EMenuSetting::ReverbPreset:
            // The sound device gets the preset after clamping, not the raw menu value.
            if (m_soundDevice) m_soundDevice->SetReverbPreset(m_config.reverbPreset);
            break;
        case EMenuSetting::VoicePosition: {
            CCharacter* character = GetSelectedCharacter();
            sound::CSoundBuffer* voice = character ? character->GetVoice() : nullptr;
            if (voice == nullptr) break;
            // The voice position has no stored field; the fraction is clamped and seeks to a
            // frame, so 0.25 of 44100 frames seeks to frame 11025.
            const float fraction = std::clamp(value, 0.0f, 1.0f);
            voice->Seek(static_cast<int64_t>(fraction * static_cast<float>(voice->GetFrames())));
            break;
        }
        case EMenuSetting::LightAngleY:
        case EMenuSetting::LightAngleZ:
            UpdateLightDirection();
            break;
        case EMenuSetting::PhysicallyBased:
            // Any value that rounds to nonzero selects the physically based mode.
            m_commands->SetRenderMode(choice != 0);
            break;
        case EMenuSetting::RightControllerFunction:
            // The function is clamped to 0 or 1.
            m_commands->SetRightControllerFunction(std::clamp(choice, 0, 1));
            break;
        case EMenuSetting::HeadsetCameraMaskDevice:
            if (m_vrControllers) {
                const auto count = static_cast<int32_t>(m_vrControllers->GetControllers().size());
                // A rounded index outside the current controllers stores -1, no mask device.
                m_vrControllers->SetMaskControllerIndex(choice >= 0 && choice < count ? choice
                                                                                      : -1);
            }
            break;
        case EMenuSetting::HeadsetCameraMaskSize:
            if (m_vrControllers) m_vrControllers->SetMaskSize(value);
            break;
        case EMenuSetting::OperationMode:
            m_commands->SetOperationMode(static_cast<CSceneCommands::EOperationMode>(choice));
            break;
        case EMenuSetting::ShadowMode:
            // Negative choices become 0 before the conversion to unsigned.
            SetShadowMode(static_cast<uint32_t>(std::max(choice, 0)));
            break;
        case EMenuSetting::Outline:
            m_renderParam.outlineOn = choice != 0 ? 1 : 0;
            break;
        case EMenuSetting::FluidScale:
            // The fluid takes the clamped scale from the configuration.
            if (m_fluid) m_fluid->SetScaleClass(m_config.fluidScale);
            break;
        case EMenuSetting::FluidColourR:
        case EMenuSetting::FluidColourG:
        case EMenuSetting::FluidColourB:
        case EMenuSetting::FluidAlpha:
        case EMenuSetting::FluidRoughness:
        case EMenuSetting::FluidMetallic:
            // A change to any of these six values pushes the whole colour and parameter sets to
            // the fluid.
            if (m_fluid) m_fluid->SetAppearance(m_config.fluidColor, m_config.fluidParameters);
            break;
        case EMenuSetting::DisplayScreenCursor:
            if (m_field) {
                for (const auto& material : m_field->GetMaterials()) {
                    // Every field material takes the new cursor setting.
                    material->SetScreenCursor(m_config.displayScreenCursor);
                }
            }
            break;
        case EMenuSetting::ReliefMapping:
            // The relief mapping flag is mirrored into the render parameters as 1 or 0.
            m_renderParam.reliefMappingOn = m_config.reliefMapping ? 1 : 0;
            break;
        case EMenuSetting::PlayerAdjustBoneMode:
            // Only a body with simulated parts has bodies to correct.
            if (m_playerBody && !m_playerBody->GetRigidBody().IsEmpty()) {
                // The mode is clamped to 0 through 2; with no player body, or one with no rigid
                // bodies, the value is ignored.
                m_playerBody->GetModel().SetAdjustBoneMode(std::clamp(choice, 0, 2));
            }
            break;
        case EMenuSetting::NearPlane:
        case EMenuSetting::FarPlane:
        case EMenuSetting::FieldOfView:
            // The projection is rebuilt from the configuration in the same way as
            // ResetPerspective, keeping width and height.
            m_projection.Set(m_projection.GetWidth(), m_projection.GetHeight(),
                             m_config.fieldOfView, m_config.nearPlane, m_config.farPlane);
            break;
        case EMenuSetting::MorphingMode:
            m_morphingMode = m_config.morphingMode;
            // The configuration keeps the chosen mode while m_morphingMode holds the one in use;
            // when the graphics device reports no HasComputeShader50 support, device morphing
            // falls back to kMorphCPU.
            if (m_graph && !m_graph->HasComputeShader50() &&
                m_morphingMode == CPolyObject::kMorphDevice) {
                m_morphingMode = CPolyObject::kMorphCPU;
            }
            break;
        case EMenuSetting::Gravity:
            // The stored gravity value is passed on through SetGravity.
            SetGravity(m_gravity);
            break;
        default:
            break;
    }
}

CRecentFileNameList& CSceneView::GetMenuList(EMenuFileKind kind, bool isFavorite)
{
    const auto index = static_cast<size_t>(kind);
    // kind must be a real file kind below Count, which the checks at the top tie to the number of
    // lists.
    return isFavorite ? m_favoriteLists[index] : m_recentLists[index];
}

const std::vector<std::string>& CSceneView::GetMenuFileList(EMenuFileKind kind,
                                                            bool isFavorite) const
{
    const auto index = static_cast<size_t>(kind);
    // The read-only counterpart of GetMenuList hands the menu the entries of the chosen list.
    return (isFavorite ? m_favoriteLists[index] : m_recentLists[index]).GetEntries();
}

void CSceneView::AddToMenuFileList(EMenuFileKind kind, bool isFavorite, std::string_view path)
{
    // The path goes to the front of the chosen list through PushFront.
    GetMenuList(kind, isFavorite).PushFront(path);
}

void CSceneView::RemoveFromMenuFileList(EMenuFileKind kind, bool isFavorite, std::string_view path)
{
    // LoadMenuFile calls this with the recent list for a file that did not load.
    GetMenuList(kind, isFavorite).Remove(path);
}
