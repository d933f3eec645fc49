/*
 * Turns keyboard keys, joypad buttons and axes, and VR controller input into actions on the
 * CSceneView it was built with. ExecuteKey and ExecuteJoypadFunction dispatch single actions,
 * mostly toggles that flip render, physics or configuration state and show a notification. Update
 * runs once per frame: it resets m_move, gathers directions from VR buttons, joypads and keys,
 * scales them by the elapsed time, applies them according to the operation mode, then moves the
 * camera by controller sticks and grips. Between frames it keeps the operation mode, button repeat
 * state, previous joypad entries and previous controller poses, which give edges and deltas.
 */
#include "app/SceneCommands.h"

#include "app/Config.h"
#include "app/SceneView.h"
#include "app/VRDevice.h"
#include "app/VRStickMove.h"
#include "app/Viewer.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "joypad/Joystick.h"
#include "model/PolyBone.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"
#include "sound/SoundBuffer.h"
#include "vr/VRController.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// Derived from F1 by offset, relying on the function-key codes running in sequence.
constexpr int32_t kVkF7 = platform::kVkF1 + 6;
constexpr int32_t kVkF8 = platform::kVkF1 + 7;

// Indexed by m_operationMode, so the order must follow EOperationMode.
const char* const kOperationModeNames[CSceneCommands::kOperationModeCount] = {
    "カメラ移動モード",
    "キャラクター移動モード",
    "キャラクター回転モード",
    "キャラクターボーン回転操作モード",
    "キャラクターボーン移動操作モード",
    "フィールド移動モード",
    "LeapMotion移動モード",
};
// Indexed by m_vrCameraDisplay in EVRCameraDisplay order.
const char* const kVRCameraDisplayNames[CSceneCommands::kVRCameraDisplayCount] = {
    "ＶＲカメラ非表示",
    "LeapMotionカメラ表示",
    "ＶＲカメラ表示（画像キャッシュ）",
    "ＶＲカメラ表示",
};
// Indexed by the shadow mode 0, 1 or 2; each suffix starts with a space because it is appended to
// the translated word.
const char* const kShadowModeSuffixes[] = {" off", " on", " all"};
const char* const kMorphingModeNames[] = {"なし", "CPU", "GPU"};

// MMD-style rendering lights with 154/255 grey.
constexpr float kMMDLightColour = 0.6039216f;
constexpr float kPhysicallyBasedShadowRate = 0.55f;
constexpr float kMMDShadowRate = 0.8f;

// Keys 1 and 2 seek the selected voice by this much; at 44100 Hz SeekVoice turns it into 4410
// frames.
constexpr float kVoiceSeekSeconds = 0.1f;
// Fluid fired from a controller starts this far behind its tip; the speeds are metres per
// second.
constexpr float kControllerFluidSetback = 0.03f;
constexpr float kControllerFluidSpeed = 2.0f;
constexpr float kHeadFluidSpeed = 4.0f;

// The logical buttons of the first two controllers: buttons 4-11 as the device reports them;
// the stick directions 0-3 only while the menu is open and, unless the controllers have
// thumbsticks that act without pressing, while that stick is pressed.
std::array<bool, CInputButton::kButtonCount> ReadVRButtons(const IVRDevice* device, bool isMenuOpen,
                                                           bool isStickPressNeeded)
{
    // Half deflection: x = -0.6 counts as left, x = 0.4 as no direction.
    constexpr float kDirection = 0.5f;
    std::array<bool, CInputButton::kButtonCount> isDown{};
    // Without a device every button reads released.
    if (device == nullptr) return isDown;
    for (int32_t controller = 0; controller < 2; ++controller) {
        // Only true is ever written, so each button is the OR of both controllers.
        for (int button = CInputButton::kTrigger; button < CInputButton::kButtonCount; ++button) {
            if (device->IsButtonPressed(controller, button)) isDown[button] = true;
        }
        float x = 0.0f, y = 0.0f;
        if (!isMenuOpen ||
            (isStickPressNeeded &&
             !device->IsButtonPressed(controller, CInputButton::kStickPress)) ||
            !device->GetStick(controller, x, y)) {
            continue;
        }
        // ORed with the result so far, so either controller can give a direction.
        isDown[CInputButton::kLeft] = isDown[CInputButton::kLeft] || x <= -kDirection;
        isDown[CInputButton::kRight] = isDown[CInputButton::kRight] || x >= kDirection;
        isDown[CInputButton::kUp] = isDown[CInputButton::kUp] || y >= kDirection;
        isDown[CInputButton::kDown] = isDown[CInputButton::kDown] || y <= -kDirection;
    }
    return isDown;
}

// The hand sources deliver no camera images, and the headset camera joins with its device:
// until then neither image exists.
bool HasLeapMotionImages()
{
    // With both helpers returning false, NextVRCameraDisplay ends on the hidden mode at every
    // press.
    return false;
}

bool HasHeadsetCamera()
{
    return false;
}

// A turn by `angle` radians about the unit axis `axis` as bone operations use it: the
// quaternion (axis × sin angle, cos angle).
geometry::SQuaternion BoneTurn(const geometry::SVector3& axis, float angle)
{
    const float s = std::sin(angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle)};
}

// In the row-vector rotation matrices used here, rows 0, 1 and 2 are the turned x, y and z axes.
geometry::SVector3 Row(const geometry::SMatrix4& matrix, int row)
{
    return {matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]};
}

}  // namespace

// Keeps a reference, so the view must outlive these commands.
CSceneCommands::CSceneCommands(CSceneView& view) : m_view(view) {}

// Key table ----------------------------------------------------------------------------------

void CSceneCommands::ExecuteKey(int32_t virtualKey)
{
    // Letter and digit cases compare against virtual-key codes equal to the uppercase characters;
    // any other key does nothing.
    switch (virtualKey) {
        case platform::kVkReturn:
            m_view.MenuConfirm();
            break;
        case platform::kVkEscape:
            m_view.Quit();
            break;
        case platform::kVkSpace:
            m_view.ToggleMenu();
            break;
        case platform::kVkPrior:
            m_view.LoadPreviousScene();
            break;
        case platform::kVkNext:
            m_view.LoadNextScene();
            break;
        case platform::kVkInsert:
            NextLeapMotionGripLock();
            break;
        case '1':
            SeekVoice(-kVoiceSeekSeconds);
            break;
        case '2':
            SeekVoice(kVoiceSeekSeconds);
            break;
        case 'B':
            ToggleLookAtMe();
            break;
        case 'C':
            ToggleCameraRotationCorrection();
            break;
        case 'H':
            NextShadowMode();
            break;
        case 'I':
            NextMorphingMode();
            break;
        case 'J':
            ToggleRenderMode();
            break;
        case 'K':
            ToggleReliefMapping();
            break;
        case 'L':
            ToggleLightScattering();
            break;
        case 'M':
            ToggleVRMirror();
            break;
        case 'N':
            RecenterVRTracking();
            break;
        case 'O':
            NextOperationMode();
            break;
        case 'P':
            ToggleMotionPlayback();
            break;
        case 'U':
            ToggleToneMapping();
            break;
        case 'V':
            ResetPhysics();
            break;
        case 'X':
            ClearFluid();
            break;
        case 'Y':
            TogglePhysics();
            break;
        case 'Z':
            FireFluid();
            break;
        case platform::kVkF1:
            m_view.SetHelpShown(!m_view.IsHelpShown());
            break;
        case kVkF7:
            m_view.ResetFieldOfView();
            break;
        case kVkF8:
            NextVRCameraDisplay();
            break;
        default:
            break;
    }
}

void CSceneCommands::Notify(const char* textUtf8)
{
    // Messages are written as UTF-8 and converted to code page 932 before Translate looks them up.
    m_view.ShowNotification(m_view.Translate(text::Utf8ToCp932(textUtf8)));
}

void CSceneCommands::NotifySwitch(const char* nameUtf8, bool isOn)
{
    // The on or off suffix is appended after translation, so it is never translated.
    m_view.ShowNotification(m_view.Translate(text::Utf8ToCp932(nameUtf8)) +
                            (isOn ? " on" : " off"));
}

// Toggles ------------------------------------------------------------------------------------

void CSceneCommands::NextOperationMode()
{
    // Wraps after the last mode; the mode guarded by IsLeapMotionConnected becomes camera move
    // when no device is connected, so the cycle goes straight back to the start.
    int next = (m_operationMode + 1) % kOperationModeCount;
    if (next == kLeapMotionMove && !m_view.IsLeapMotionConnected()) next = kCameraMove;
    m_operationMode = static_cast<EOperationMode>(next);
    Notify(kOperationModeNames[m_operationMode]);
}

void CSceneCommands::SetOperationMode(EOperationMode mode)
{
    // Out-of-range or unavailable modes are ignored, and unlike NextOperationMode no notification
    // is shown.
    if (mode < kCameraMove || mode >= kOperationModeCount) return;
    if (mode == kLeapMotionMove && !m_view.IsLeapMotionConnected()) return;
    m_operationMode = mode;
}

void CSceneCommands::ToggleRenderMode()
{
    // The flag is the mode to switch to: true when physically based rendering is currently off.
    const bool isPhysicallyBased = m_view.GetRenderParam().physicallyBased == 0;
    SetRenderMode(isPhysicallyBased);
    Notify(isPhysicallyBased ? "物理ベースレンダリング" : "MMDレンダリング");
}

void CSceneCommands::SetRenderMode(bool isPhysicallyBased)
{
    CRenderParam& param = m_view.GetRenderParam();
    // Light colour, shadow rate and outline are set together so each mode gets a complete set; no
    // notification is shown here.
    param.physicallyBased = isPhysicallyBased ? 1 : 0;
    const float grey = isPhysicallyBased ? 1.0f : kMMDLightColour;
    param.lightColour[0] = param.lightColour[1] = param.lightColour[2] = grey;
    param.lightColour[3] = 1.0f;
    param.shadowRate = isPhysicallyBased ? kPhysicallyBasedShadowRate : kMMDShadowRate;
    param.outlineOn = isPhysicallyBased ? 0 : 1;
}

void CSceneCommands::NextShadowMode()
{
    // Cycles off, on, all (0, 1, 2), matching kShadowModeSuffixes.
    const uint32_t mode = (m_view.GetShadowMode() + 1) % 3;
    m_view.SetShadowMode(mode);
    // "All" casts every character's shadow; the other modes clear the flag.
    if (CCharacterManager* characters = m_view.GetCharacterManager()) {
        for (size_t i = 0; i < characters->GetCount(); ++i) {
            characters->GetCharacter(static_cast<int>(i))->SetShadowFlag(mode == 2);
        }
    }
    m_view.ShowNotification(m_view.Translate(text::Utf8ToCp932("シャドウ")) +
                            kShadowModeSuffixes[mode]);
}

void CSceneCommands::NextMorphingMode()
{
    int mode = (m_view.GetMorphingMode() + 1) % 3;
    // On refusal the mode is left unchanged, so while compute shaders are unavailable each further
    // press reaches the same mode and the same message.
    if (mode == CPolyObject::kMorphDevice &&
        (m_view.GetGraph() == nullptr || !m_view.GetGraph()->HasComputeShader50())) {
        m_view.ShowError(m_view.Translate(
            text::Utf8ToCp932("このハードウェアではComputeShader5."
                              "0を利用できないためGPUモーフィングを利用できません")));
        return;
    }
    m_view.SetMorphingMode(mode);
    m_view.ShowNotification(m_view.Translate(text::Utf8ToCp932("モーフィング")) + " " +
                            m_view.Translate(text::Utf8ToCp932(kMorphingModeNames[mode])));
}

void CSceneCommands::ToggleReliefMapping()
{
    CRenderParam& param = m_view.GetRenderParam();
    // Any nonzero value counts as on and becomes 0; the new state is also written to the
    // configuration.
    param.reliefMappingOn = param.reliefMappingOn != 0 ? 0 : 1;
    m_view.GetConfig().reliefMapping = param.reliefMappingOn != 0;
    NotifySwitch("レリーフマッピング", param.reliefMappingOn != 0);
}

void CSceneCommands::ToggleLightScattering()
{
    CRenderParam& param = m_view.GetRenderParam();
    // Unlike relief mapping, this and tone mapping change only the render parameters, not the
    // configuration.
    param.lightScatteringOn = param.lightScatteringOn != 0 ? 0 : 1;
    NotifySwitch("ライトスキャタリング", param.lightScatteringOn != 0);
}

void CSceneCommands::ToggleToneMapping()
{
    CRenderParam& param = m_view.GetRenderParam();
    param.toneMappingOn = param.toneMappingOn != 0 ? 0 : 1;
    NotifySwitch("トーンマッピング", param.toneMappingOn != 0);
}

void CSceneCommands::TogglePhysics()
{
    m_view.SetPhysicsOn(!m_view.IsPhysicsOn());
    // Reads the state back from the view, so the notification shows what the view accepted.
    NotifySwitch("物理エンジン", m_view.IsPhysicsOn());
}

void CSceneCommands::ResetPhysics()
{
    m_view.ResetPhysics();
    Notify("物理エンジンの初期化");
}

void CSceneCommands::ToggleCameraRotationCorrection()
{
    CConfig& config = m_view.GetConfig();
    config.cameraRotationCorrection = !config.cameraRotationCorrection;
    NotifySwitch("カメラ回転補正", config.cameraRotationCorrection);
}

void CSceneCommands::ToggleMotionPlayback()
{
    CCharacterManager* characters = m_view.GetCharacterManager();
    if (characters == nullptr) return;
    for (size_t i = 0; i < characters->GetCount(); ++i) {
        CCharacter& character = *characters->GetCharacter(static_cast<int>(i));
        CPolyMotion* motion = character.GetModel().GetCurrentMotion();
        if (motion == nullptr) continue;
        // Each motion flips from its own state, so characters that were out of step stay out of
        // step.
        const bool isPlaying = !motion->IsPlaying();
        motion->SetPlaying(isPlaying);
        // The sound pauses with the motion and goes on where it stopped.
        for (sound::CSoundBuffer* sound : {character.GetVoice(), motion->GetMusic()}) {
            if (sound == nullptr) continue;
            if (isPlaying) {
                sound->Play();
            } else {
                sound->Stop();
            }
        }
    }
    // Only the selected character's motion is reported; with none selected, or no motion, the
    // toggle happens silently.
    const CCharacter* selected = m_view.GetSelectedCharacter();
    if (selected == nullptr || selected->GetModel().GetCurrentMotion() == nullptr) return;
    Notify(selected->GetModel().GetCurrentMotion()->IsPlaying() ? "モーション再生"
                                                                : "モーション停止");
}

void CSceneCommands::ToggleLookAtMe()
{
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    // The new state is the opposite of the current interaction flag.
    const bool isOn = !character->GetInteraction().isLookAtMe;
    character->SetLookAtPlayer(isOn);
    Notify(isOn ? "こっちを見る" : "こっちを見ない");
}

void CSceneCommands::NextLeapMotionGripLock()
{
    static const char* const kTexts[] = {"LeapMotionGripLock none", "LeapMotionGripLock left",
                                         "LeapMotionGripLock right"};
    // Cycles none, left, right in kTexts order; these texts are shown untranslated.
    m_gripLock = static_cast<EGripLock>((m_gripLock + 1) % 3);
    m_view.ShowNotification(kTexts[m_gripLock]);
}

void CSceneCommands::NextVRCameraDisplay()
{
    int next = (m_vrCameraDisplay + 1) % kVRCameraDisplayCount;
    if (next == kVRCameraLeapMotion && !HasLeapMotionImages()) next = kVRCameraHeadsetCached;
    // A mode whose source is missing falls back to hidden.
    if ((next == kVRCameraLeapMotion && !HasLeapMotionImages()) ||
        ((next == kVRCameraHeadsetCached || next == kVRCameraHeadset) && !HasHeadsetCamera())) {
        next = kVRCameraHidden;
    }
    m_vrCameraDisplay = static_cast<EVRCameraDisplay>(next);
    Notify(kVRCameraDisplayNames[m_vrCameraDisplay]);
}

void CSceneCommands::SeekVoice(float seconds)
{
    const CCharacter* character = m_view.GetSelectedCharacter();
    sound::CSoundBuffer* voice = character != nullptr ? character->GetVoice() : nullptr;
    if (voice == nullptr || voice->GetSampleRate() <= 0) return;
    // Seconds to frames, rounded: -0.1 s at 48000 Hz gives -4800, so a position of 10000 seeks to
    // 5200.
    const int64_t frames = std::llround(static_cast<double>(seconds) * voice->GetSampleRate());
    // The sum is signed 64-bit, so a backward step near the start stays negative rather than
    // wrapping.
    voice->Seek(static_cast<int64_t>(voice->GetPlayPosition()) + frames);
}

bool CSceneCommands::CanFireFluid()
{
    // Fluid switched off in the configuration is refused without a message.
    if (!m_view.GetConfig().fluidEnabled) return false;
    // Any loaded model that forbids it refuses the fluid and clears what was fired.
    bool isForbidden = false;
    if (CCharacterManager* characters = m_view.GetCharacterManager()) {
        for (size_t i = 0; i < characters->GetCount(); ++i) {
            const CPolyObject& model = characters->GetCharacter(static_cast<int>(i))->GetModel();
            // Models that are not loaded do not count.
            isForbidden = isForbidden || (model.IsLoaded() && model.IsAdultUseForbidden());
        }
    }
    // The player body's model and the field are checked the same way; either may be absent.
    for (const CPolyObject* model :
         {m_view.GetPlayerBody() != nullptr ? &m_view.GetPlayerBody()->GetModel() : nullptr,
          m_view.GetField()}) {
        isForbidden =
            isForbidden || (model != nullptr && model->IsLoaded() && model->IsAdultUseForbidden());
    }
    if (isForbidden) {
        ClearFluid();
        m_view.ShowError(m_view.Translate(
            text::Utf8ToCp932("このモデルの読み込み時には流体機能は利用できません")));
        return false;
    }
    // Checked after the model rule, so a forbidden model gives its own message even on hardware
    // without compute shaders.
    if (m_view.GetGraph() == nullptr || !m_view.GetGraph()->HasComputeShader50()) {
        m_view.ShowError(m_view.Translate(text::Utf8ToCp932(
            "このハードウェアではComputeShader5.0を利用できないため流体を発射できません")));
        return false;
    }
    return true;
}

void CSceneCommands::FireFluid()
{
    if (!CanFireFluid()) return;
    // A held trigger fires from its controller (the first one first), otherwise the head fires.
    const CCamera& camera = m_view.GetCamera();
    const IVRDevice* device = m_view.GetVRDevice();
    // At most the first two controllers are tried; with no device the loop is skipped and the head
    // fires.
    for (int32_t n = 0; device != nullptr && n < std::min(device->GetControllerCount(), 2); ++n) {
        if (!device->IsControllerValid(n) || !device->IsButtonPressed(n, CInputButton::kTrigger)) {
            continue;
        }
        // The controller's tracking-space rotation combined with the camera's gives its world
        // orientation; local +z is the firing direction and +x the side.
        const geometry::SQuaternion turn =
            geometry::Multiply(camera.GetRotation(), device->GetControllerRotation(n));
        const geometry::SMatrix4 rotation = geometry::RotationMatrix(turn);
        const geometry::SVector3 direction =
            geometry::TransformNormal({0.0f, 0.0f, 1.0f}, rotation);
        const geometry::SVector3 side = geometry::TransformNormal({1.0f, 0.0f, 0.0f}, rotation);
        // The controller position is placed into the world by the camera's rotation and position.
        const geometry::SVector3 tip = geometry::TransformCoord(
            device->GetControllerPosition(n),
            geometry::RotationTranslationMatrix(camera.GetRotation(), camera.GetPosition()));
        // Emitted 0.03 m behind the tip along the firing direction.
        m_view.FireFluid(tip - direction * kControllerFluidSetback, direction, side,
                         kControllerFluidSpeed);
        // One stream per call, even when both triggers are held.
        return;
    }
    const CConfig& config = m_view.GetConfig();
    // Pitch in degrees from the configuration: 30 gives a direction of forward × 0.866 + up × 0.5,
    // lifted above the view line.
    const float pitch = config.fluidEmitPitch * kDegree;
    const geometry::SVector3 direction = geometry::Normalize(camera.GetForward() * std::cos(pitch) +
                                                             camera.GetUp() * std::sin(pitch));
    const geometry::SVector3 side =
        geometry::Normalize(geometry::Cross(camera.GetUp(), camera.GetForward()));
    // Emitted from the camera position raised by fluidEmitHeight along world y.
    m_view.FireFluid(camera.GetPosition() + geometry::SVector3{0.0f, config.fluidEmitHeight, 0.0f},
                     direction, side, kHeadFluidSpeed);
}

void CSceneCommands::ClearFluid()
{
    // Also reached from CanFireFluid and from the controller menu button.
    m_view.ClearFluid();
}

void CSceneCommands::ToggleVRMirror()
{
    IVRDevice* device = m_view.GetVRDevice();
    if (device == nullptr) return;
    // Flips the device's mirror state; nothing happens without a device.
    device->SetMirror(!device->GetMirror());
    Notify("Oculusミラーモード切り替え");
}

void CSceneCommands::RecenterVRTracking()
{
    IVRDevice* device = m_view.GetVRDevice();
    if (device == nullptr) return;
    device->RecenterTracking();
    Notify("Oculusセンター位置初期化");
}

// Frame input --------------------------------------------------------------------------------

void CSceneCommands::Update(double elapsedSeconds, const platform::CInputState& keys,
                            inputdevice::CJoystick* joystick, uint32_t nowMilliseconds)
{
    // Cleared every frame, so a direction only lasts while its input is held.
    m_move = CInputMove();
    UpdateButtons(nowMilliseconds);
    bool isFast = keys.IsDown(platform::kVkShift);
    bool isSlow = keys.IsDown(platform::kVkControl);
    if (joystick != nullptr)
        UpdateJoypadButtons(*joystick, elapsedSeconds, nowMilliseconds, isFast, isSlow);
    // Keys add their directions before the amounts are set.
    m_move.AddKeys(keys);
    m_move.SetAmounts(elapsedSeconds, isFast, isSlow, m_view.GetConfig());
    // Axes are applied after the amounts are set.
    if (joystick != nullptr) ApplyJoypadAxes(*joystick);
    UpdateMenuInput(keys, elapsedSeconds);
    // ApplyMove runs only after every source has added its directions; the controller stick and
    // grip camera moves follow it.
    ApplyMove();
    MoveCameraByControllers(elapsedSeconds);
    DragCameraByGrips();
}

void CSceneCommands::UpdateButtons(uint32_t nowMilliseconds)
{
    const bool isMenuOpen = m_view.IsMenuOpen();
    const vr::CVRControllerManager* controllers = m_view.GetVRControllers();
    // Without a controller manager the stick has to be pressed to give directions.
    const bool isStickPressNeeded = controllers == nullptr || controllers->IsStickPressNeeded();
    m_vrButtons.Update(ReadVRButtons(m_view.GetVRDevice(), isMenuOpen, isStickPressNeeded),
                       nowMilliseconds);
    const CInputButton& buttons = m_vrButtons;
    // With the menu open, up and down move the cursor on each repeat pulse; with it closed, held
    // directions walk and a trigger press fires fluid.
    if (isMenuOpen) {
        if (buttons.IsPulsed(CInputButton::kUp)) m_view.MenuCursorUp();
        if (buttons.IsPulsed(CInputButton::kDown)) m_view.MenuCursorDown();
    } else {
        if (buttons.IsHeld(CInputButton::kUp)) m_move.Add(CInputMove::kForward);
        if (buttons.IsHeld(CInputButton::kDown)) m_move.Add(CInputMove::kBack);
        if (buttons.IsHeld(CInputButton::kLeft)) m_move.Add(CInputMove::kLeft);
        if (buttons.IsHeld(CInputButton::kRight)) m_move.Add(CInputMove::kRight);
        if (buttons.IsPressed(CInputButton::kTrigger)) FireFluid();
    }
    // Buttons 8 and 9 move down and up whether or not the menu is open.
    if (buttons.IsHeld(8)) m_move.Add(CInputMove::kDown);
    if (buttons.IsHeld(9)) m_move.Add(CInputMove::kUp);
    // A trigger pulse dismisses an error and, with the menu open, confirms the item.
    if (buttons.IsPulsed(CInputButton::kTrigger)) {
        m_view.DismissError();
        if (isMenuOpen) m_view.MenuConfirm();
    }
    // The menu button held on any tracked controller takes the fired liquid away.
    // (A hand-numbered device may count one controller and number it 1.)
    if (const IVRDevice* device = m_view.GetVRDevice()) {
        // At least two are checked: a device reporting one controller still has indices 0 and 1
        // tried.
        const int32_t count = std::max(device->GetControllerCount(), 2);
        for (int32_t n = 0; n < count; ++n) {
            if (device->IsControllerValid(n) &&
                device->IsButtonPressed(n, CInputButton::kMenuButton)) {
                ClearFluid();
                break;
            }
        }
    }
    // The menu button toggles the menu on a pulse and clears fluid on every frame it is held.
    if (buttons.IsPulsed(CInputButton::kMenuButton)) m_view.ToggleMenu();
    // Button 11 cycles the operation mode.
    if (buttons.IsPulsed(11)) NextOperationMode();
}

void CSceneCommands::SetJoypadSettings(std::vector<joypad::CJoypadSetting> settings)
{
    // Repeat and previous-entry state are reset to one per setting, so edges from earlier settings
    // do not carry over; joypads act only after this has been called.
    m_joypadSettings = std::move(settings);
    m_joypadButtons.assign(m_joypadSettings.size(), CInputButton());
    m_joypadPrevious.assign(m_joypadSettings.size(), {});
}

void CSceneCommands::ExecuteJoypadFunction(int32_t function)
{
    // Function numbers come from the joypad settings; 1 does what a controller trigger pulse does.
    switch (function) {
        case 1:
            m_view.DismissError();
            if (m_view.IsMenuOpen()) m_view.MenuConfirm();
            break;
        case 2:
            m_view.ToggleMenu();
            break;
        case 3:
            m_view.SetHelpShown(!m_view.IsHelpShown());
            break;
        case 4:
            NextOperationMode();
            break;
        case 7:
            ToggleMotionPlayback();
            break;
        case 8:
            RecenterVRTracking();
            break;
        case 11:
            TogglePhysics();
            break;
        case 12:
            NextMorphingMode();
            break;
        case 13:
            ToggleRenderMode();
            break;
        case 14:
            FireFluid();
            break;
        case 15:
            ClearFluid();
            break;
        case 16:
            ResetPhysics();
            break;
        default:
            break;  // 0 none; 5, 6, 9 and 10 act while held
    }
}

void CSceneCommands::UpdateJoypadButtons(const inputdevice::CJoystick& joystick,
                                         double elapsedSeconds, uint32_t nowMilliseconds,
                                         bool& isFast, bool& isSlow)
{
    using inputdevice::CJoystickDevice;
    // Devices beyond the settings are ignored, and settings beyond the devices are unused.
    const int count =
        std::min(joystick.GetDeviceCount(), static_cast<int>(m_joypadSettings.size()));
    for (int device = 0; device < count; ++device) {
        const joypad::CJoypadSetting& setting = m_joypadSettings[device];
        std::array<bool, joypad::CJoypadSetting::kEntryCount> isOn{};
        // Entry 0 is never read and stays off.
        for (int entry = 1; entry < joypad::CJoypadSetting::kEntryCount; ++entry)
            isOn[entry] = joystick.IsButtonDown(device, entry);
        // The stick directions repeat like a controller's, for walking the menu.
        std::array<bool, CInputButton::kButtonCount> directions{};
        // The four direction entries drive a repeat state of their own for each device.
        directions[CInputButton::kLeft] = isOn[CJoystickDevice::kLeftEntry];
        directions[CInputButton::kRight] = isOn[CJoystickDevice::kRightEntry];
        directions[CInputButton::kUp] = isOn[CJoystickDevice::kUpEntry];
        directions[CInputButton::kDown] = isOn[CJoystickDevice::kDownEntry];
        CInputButton& buttons = m_joypadButtons[device];
        buttons.Update(directions, nowMilliseconds);
        if (m_view.IsMenuOpen()) {
            if (buttons.IsPulsed(CInputButton::kUp)) m_view.MenuCursorUp();
            if (buttons.IsPulsed(CInputButton::kDown)) m_view.MenuCursorDown();
            // Each repeat pulse adjusts by this frame's elapsed seconds; isSlow and isFast hold
            // Ctrl and Shift plus modifiers from devices handled earlier, as this device's own are
            // read below.
            const float amount = static_cast<float>(elapsedSeconds);
            if (buttons.IsPulsed(CInputButton::kLeft)) m_view.AdjustMenu(-amount, isSlow, isFast);
            if (buttons.IsPulsed(CInputButton::kRight)) m_view.AdjustMenu(amount, isSlow, isFast);
        }
        std::array<bool, joypad::CJoypadSetting::kEntryCount>& previous = m_joypadPrevious[device];
        for (int entry = 1; entry < joypad::CJoypadSetting::kEntryCount; ++entry) {
            if (!isOn[entry]) continue;
            const int32_t function = setting.inputFunctions[entry];
            // Functions 5, 6, 9 and 10 act on every frame the entry is held; any other fires once,
            // on the frame the entry goes from off to on.
            switch (function) {
                case 5:
                    isFast = true;
                    break;
                case 6:
                    isSlow = true;
                    break;
                case 9:
                    m_move.Add(CInputMove::kUp);
                    break;
                case 10:
                    m_move.Add(CInputMove::kDown);
                    break;
                default:
                    if (!previous[entry]) ExecuteJoypadFunction(function);
                    break;
            }
        }
        // Stored for the next frame's edge test.
        previous = isOn;
    }
}

void CSceneCommands::ApplyJoypadAxes(const inputdevice::CJoystick& joystick)
{
    const bool isMenuOpen = m_view.IsMenuOpen();
    const int count =
        std::min(joystick.GetDeviceCount(), static_cast<int>(m_joypadSettings.size()));
    for (int device = 0; device < count; ++device) {
        const joypad::CJoypadSetting& setting = m_joypadSettings[device];
        for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
            // The setting's number is used directly as the axis function.
            const auto function =
                static_cast<CInputMove::EAxisFunction>(setting.axisFunctions[axis]);
            // Only pitch and turn stay with the sticks while the menu is open.
            if (isMenuOpen && function != CInputMove::kAxisPitch &&
                function != CInputMove::kAxisTurn)
                continue;
            // Each axis has its own dead zone level from the setting.
            m_move.ApplyAxis(function, joystick.GetAxis(device, axis),
                             setting.deadZoneLevels[axis]);
        }
    }
}

void CSceneCommands::UpdateMenuInput(const platform::CInputState& keys, double elapsedSeconds)
{
    if (!m_view.IsMenuOpen()) return;
    const bool isLeft = keys.IsDown(platform::kVkLeft);
    const bool isRight = keys.IsDown(platform::kVkRight);
    // Both arrows or neither: no change.
    if (isLeft == isRight) return;
    // Right adds the frame's seconds and left subtracts them: at 60 frames per second about 0.0167
    // per frame.
    const float amount = static_cast<float>(isRight ? elapsedSeconds : -elapsedSeconds);
    // Control and Shift go in the same slow and fast order the joypad uses.
    m_view.AdjustMenu(amount, keys.IsDown(platform::kVkControl), keys.IsDown(platform::kVkShift));
}

// Operation modes ----------------------------------------------------------------------------

void CSceneCommands::ApplyMove()
{
    // Without any direction flag this frame, no mode acts.
    if (!m_move.IsMoving()) return;
    switch (m_operationMode) {
        case kCameraMove:
            MoveCamera();
            break;
        case kCharacterMove:
            MoveCharacter();
            break;
        case kCharacterRotate:
            RotateCharacter();
            break;
        case kCharacterBoneRotate:
            RotateBone();
            break;
        case kCharacterBoneMove:
            MoveBone();
            break;
        case kFieldMove:
            MoveField();
            break;
        case kLeapMotionMove:
            MoveLeapMotionOffset();
            break;
        default:
            break;
    }
}

void CSceneCommands::GetViewAxes(geometry::SVector3& side, geometry::SVector3& up,
                                 geometry::SVector3& viewing) const
{
    // With a headset the viewing frame is the camera's orientation turned by the head's.
    const SViewerHead head = GetViewerHead(m_view.GetCamera(), m_view.GetVRDevice());
    const geometry::SMatrix4 axes = geometry::RotationMatrix(head.orientation);
    side = Row(axes, 0);
    up = Row(axes, 1);
    viewing = Row(axes, 2);
}

float CSceneCommands::GetTurnDegrees() const
{
    float degrees = 0.0f;
    // Both turn directions held cancel: -2 + 2 = 0.
    if (m_move.Has(CInputMove::kTurnLeft)) degrees -= m_move.GetAmount(CInputMove::kTurnAmount);
    if (m_move.Has(CInputMove::kTurnRight)) degrees += m_move.GetAmount(CInputMove::kTurnAmount);
    return degrees;
}

geometry::SVector3 CSceneCommands::GetCameraRelativeOffset() const
{
    geometry::SVector3 side, up, viewing;
    GetViewAxes(side, up, viewing);
    // With the height lock on, the moves stay level: along the horizontal part of each axis,
    // made unit length, and not at all when the axis is vertical.
    auto level = [this](geometry::SVector3 axis) {
        if (!m_view.GetConfig().heightLock) return axis;
        axis.y = 0.0f;
        const float length = geometry::Length(axis);
        return length > 0.0f ? axis * (1.0f / length) : geometry::SVector3{};
    };
    // With the height lock on, viewing (0, 0.6, 0.8) becomes (0, 0, 0.8), then (0, 0, 1), so a
    // forward move covers its full amount and stays level.
    viewing = level(viewing);
    side = level(side);
    const float forward = m_move.GetAmount(CInputMove::kForwardAmount);
    const float sideways = m_move.GetAmount(CInputMove::kSidewaysAmount);
    const float vertical = m_move.GetAmount(CInputMove::kVerticalAmount);
    geometry::SVector3 offset;
    // Opposite directions cancel; up and down move along world y, not along the view's up axis.
    if (m_move.Has(CInputMove::kForward)) offset = offset + viewing * forward;
    if (m_move.Has(CInputMove::kBack)) offset = offset - viewing * forward;
    if (m_move.Has(CInputMove::kLeft)) offset = offset - side * sideways;
    if (m_move.Has(CInputMove::kRight)) offset = offset + side * sideways;
    if (m_move.Has(CInputMove::kUp)) offset.y += vertical;
    if (m_move.Has(CInputMove::kDown)) offset.y -= vertical;
    return offset;
}

void CSceneCommands::MoveCamera()
{
    // Without a headset the player body stands where the camera is, so moving the camera
    // moves it too. With one, turning and pitching pivot about the wearer's head: the camera
    // moves so that the head stays where it is in the world.
    CCamera& camera = m_view.GetCamera();
    const bool isHeadset = m_view.IsVRInitialized();
    // The head position before turning, used below to keep it in place.
    const geometry::SVector3 head = GetViewerHead(camera, m_view.GetVRDevice()).position;
    geometry::SVector3 side, up, viewing;
    GetViewAxes(side, up, viewing);
    geometry::SQuaternion rotation = camera.GetRotation();
    // Turns about world y, applied before the existing rotation.
    const float turn = GetTurnDegrees() * kDegree;
    if (turn != 0.0f) {
        rotation = geometry::Multiply(geometry::RotationAxis({0.0f, 1.0f, 0.0f}, turn), rotation);
    }
    if (!m_view.GetConfig().pitchLock) {
        float pitch = 0.0f;
        // Pitching up turns the viewing axis towards the up axis: negative about the side axis.
        if (m_move.Has(CInputMove::kPitchUp)) pitch -= m_move.GetAmount(CInputMove::kPitchAmount);
        if (m_move.Has(CInputMove::kPitchDown)) pitch += m_move.GetAmount(CInputMove::kPitchAmount);
        // With a headset the pitch is about the head's world side axis; without one, about the
        // camera's own x axis, applied after its rotation.
        if (pitch != 0.0f && isHeadset) {
            rotation = geometry::Multiply(geometry::RotationAxis(side, pitch * kDegree), rotation);
        } else if (pitch != 0.0f) {
            rotation =
                geometry::Multiply(rotation, geometry::RotationAxis({1, 0, 0}, pitch * kDegree));
        }
    }
    camera.SetRotation(rotation);
    if (isHeadset)
        camera.SetPosition(camera.GetPosition() + head -
                           GetViewerHead(camera, m_view.GetVRDevice()).position);
    // The offset is computed from the camera already turned this frame, so a turn and a forward
    // move together go along the new heading.
    camera.SetPosition(camera.GetPosition() + GetCameraRelativeOffset());
}

void CSceneCommands::MoveCameraByControllers(double elapsedSeconds)
{
    const IVRDevice* device = m_view.GetVRDevice();
    // Only in camera move mode, with the menu closed and a device present.
    if (device == nullptr || m_view.IsMenuOpen() || m_operationMode != kCameraMove) return;
    const vr::CVRControllerManager* controllers = m_view.GetVRControllers();
    CCamera& camera = m_view.GetCamera();
    // Elapsed time is passed in milliseconds, and the head's world orientation as the camera
    // rotation combined with the head rotation.
    const SVRStickMove move = ReadVRStickMove(
        *device, controllers == nullptr || controllers->IsStickPressNeeded(),
        geometry::Multiply(camera.GetRotation(), device->GetHeadRotation(0)),
        static_cast<float>(elapsedSeconds * 1000.0), m_move.GetAmount(CInputMove::kTurnAmount),
        m_view.GetConfig().heightLock, m_rightControllerFunction == 1);
    if (move.turnDegrees != 0.0f) {
        // Turns about world y, like the keyboard turn.
        camera.SetRotation(geometry::Multiply(
            geometry::RotationAxis({0.0f, 1.0f, 0.0f}, move.turnDegrees * kDegree),
            camera.GetRotation()));
    }
    camera.SetPosition(camera.GetPosition() + move.offset);
}

void CSceneCommands::DragCameraByGrips()
{
    const IVRDevice* device = m_view.GetVRDevice();
    CCamera& camera = m_view.GetCamera();
    for (int32_t n = 0; n < 2; ++n) {
        // The last frame's pose; marked invalid while the controller is gone, so the first frame
        // after it returns does not jump.
        SControllerPose& previous = m_previousControllerPoses[n];
        if (device == nullptr || n >= device->GetControllerCount() ||
            !device->IsControllerValid(n)) {
            previous.isValid = false;
            continue;
        }
        const SControllerPose current{true, device->GetControllerPosition(n),
                                      device->GetControllerRotation(n)};
        // Drags only with a grip held, no bone selected and a pose from the previous frame.
        if (previous.isValid && m_view.GetSelectedBone().empty() &&
            device->IsButtonPressed(n, CInputButton::kGrip)) {
            if (n == 0) {
                // Controller 0 moves the camera opposite to the hand, turned into the world by the
                // camera rotation: a hand move of +0.1 on x moves the camera -0.1 along the
                // camera's x, so the scene follows the hand.
                geometry::SVector3 move =
                    geometry::TransformNormal(previous.position - current.position,
                                              geometry::RotationMatrix(camera.GetRotation()));
                // With the height lock on, only horizontal drag moves the camera.
                if (m_view.GetConfig().heightLock) move.y = 0.0f;
                camera.SetPosition(camera.GetPosition() + move);
            } else {
                auto yaw = [](const geometry::SQuaternion& rotation) {
                    const geometry::SVector3 forward = geometry::TransformNormal(
                        {0.0f, 0.0f, 1.0f}, geometry::RotationMatrix(rotation));
                    // Heading of the controller's forward axis about y.
                    return std::atan2(forward.x, forward.z);
                };
                float turn = yaw(current.rotation) - yaw(previous.rotation);
                // Wraps the difference into [-pi, pi]: yaws 3.1 then -3.1 give -6.2, which becomes
                // about 0.083.
                if (turn > std::numbers::pi_v<float>) turn -= 2.0f * std::numbers::pi_v<float>;
                if (turn < -std::numbers::pi_v<float>) turn += 2.0f * std::numbers::pi_v<float>;
                // Controller 1 turns the camera about world y by the hand's change of heading.
                camera.SetRotation(geometry::Multiply(
                    geometry::RotationAxis({0.0f, 1.0f, 0.0f}, turn), camera.GetRotation()));
            }
        }
        // Updated whether or not dragging, so a drag starts from the pose at the moment the grip
        // is pressed.
        previous = current;
    }
}

void CSceneCommands::MoveCharacter()
{
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    // Moves along the camera-relative axes, levelled by the height lock as for the camera.
    const geometry::SVector3 position = character->GetPosition() + GetCameraRelativeOffset();
    character->SetPosition(position.x, position.y, position.z);
    // Twice the camera's turn rate: a turn amount of 1 degree turns the character by 2 degrees.
    const float turn = 2.0f * GetTurnDegrees() * kDegree;
    if (turn != 0.0f) {
        character->SetRotation(geometry::Multiply(geometry::RotationAxis({0.0f, 1.0f, 0.0f}, turn),
                                                  character->GetRotation()));
    }
}

void CSceneCommands::RotateCharacter()
{
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    geometry::SVector3 side, up, viewing;
    GetViewAxes(side, up, viewing);
    geometry::SQuaternion rotation = character->GetRotation();
    const float turn = GetTurnDegrees() * kDegree;
    // Turns about the view's up and side axes rather than world y, so the character can tilt.
    if (turn != 0.0f) rotation = geometry::Multiply(geometry::RotationAxis(up, turn), rotation);
    const float pitch = m_move.GetAmount(CInputMove::kPitchAmount) * kDegree;
    if (m_move.Has(CInputMove::kPitchUp))
        rotation = geometry::Multiply(geometry::RotationAxis(side, -pitch), rotation);
    if (m_move.Has(CInputMove::kPitchDown))
        rotation = geometry::Multiply(geometry::RotationAxis(side, pitch), rotation);
    // Normalised so the rotation stays unit length after the products.
    character->SetRotation(geometry::Normalize(rotation));
}

void CSceneCommands::RotateBone()
{
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    CPolyBone* bone = character->GetModel().GetSkeleton().FindBone(m_view.GetSelectedBone());
    if (bone == nullptr) return;
    geometry::SVector3 side, up, viewing;
    GetViewAxes(side, up, viewing);
    // Turns use the turn amount in radians; roll is pi/6 times the sideways amount.
    const float r = m_move.GetAmount(CInputMove::kTurnAmount) * kDegree;
    const float roll =
        std::numbers::pi_v<float> / 6.0f * m_move.GetAmount(CInputMove::kSidewaysAmount);
    struct STurn {
        CInputMove::EDirection direction;
        // Refers to the local axes above, valid for this call only.
        const geometry::SVector3& axis;
        float angle;
    };
    const STurn turns[] = {
        {CInputMove::kTurnLeft, up, r},     {CInputMove::kTurnRight, up, -r},
        {CInputMove::kPitchUp, side, r},    {CInputMove::kPitchDown, side, -r},
        {CInputMove::kLeft, viewing, roll}, {CInputMove::kRight, viewing, -roll},
    };
    // Each held direction's turn is applied before the bone's current local rotation, in table
    // order; the translation is kept.
    geometry::SQuaternion rotation = bone->localRotation;
    for (const STurn& turn : turns) {
        if (m_move.Has(turn.direction))
            rotation = geometry::Multiply(BoneTurn(turn.axis, turn.angle), rotation);
    }
    character->GetModel().SetManualBonePose(bone->name, rotation, bone->localTranslation);
}

void CSceneCommands::MoveBone()
{
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    CPolyBone* bone = character->GetModel().GetSkeleton().FindBone(m_view.GetSelectedBone());
    if (bone == nullptr) return;
    geometry::SVector3 side, up, viewing;
    GetViewAxes(side, up, viewing);
    up = geometry::Normalize(geometry::Cross(viewing, side));
    const float t = m_move.GetAmount(CInputMove::kForwardAmount);
    // The forward amount steps all four level directions; the lift is the pitch amount over 60, so
    // 3 gives 0.05.
    const float lift = m_move.GetAmount(CInputMove::kPitchAmount) / 60.0f;
    geometry::SVector3 offset;
    if (m_move.Has(CInputMove::kForward)) offset = offset + viewing * t;
    if (m_move.Has(CInputMove::kBack)) offset = offset - viewing * t;
    if (m_move.Has(CInputMove::kLeft)) offset = offset - side * t;
    if (m_move.Has(CInputMove::kRight)) offset = offset + side * t;
    if (m_move.Has(CInputMove::kPitchUp)) offset = offset + up * lift;
    if (m_move.Has(CInputMove::kPitchDown)) offset = offset - up * lift;
    // Into the bone's own axes: the inverse of its world rotation within the placed model.
    geometry::SMatrix4 world =
        geometry::Multiply(bone->worldMatrix, geometry::RotationMatrix(character->GetRotation()));
    // Clears the translation row so only the rotational part is inverted.
    world.m[3][0] = world.m[3][1] = world.m[3][2] = 0.0f;
    const geometry::SVector3 local = geometry::TransformNormal(offset, geometry::Inverse(world));
    // The offset adds to the local translation; the rotation is kept.
    character->GetModel().SetManualBonePose(bone->name, bone->localRotation,
                                            bone->localTranslation + local);
}

void CSceneCommands::MoveField()
{
    // Nothing happens without a field.
    if (m_view.GetField() == nullptr) return;
    const SSceneVector& position = m_view.GetFieldPosition();
    const SSceneQuaternion& orientation = m_view.GetFieldOrientation();
    const geometry::SVector3 moved =
        geometry::SVector3{position.x, position.y, position.z} + GetCameraRelativeOffset();
    geometry::SQuaternion rotation{orientation.x, orientation.y, orientation.z, orientation.w};
    // Doubled like the character turn.
    const float turn = 2.0f * GetTurnDegrees() * kDegree;
    if (turn != 0.0f) {
        rotation = geometry::Normalize(
            geometry::Multiply(geometry::RotationAxis({0.0f, 1.0f, 0.0f}, turn), rotation));
    }
    m_view.SetFieldPlacement({moved.x, moved.y, moved.z},
                             {rotation.x, rotation.y, rotation.z, rotation.w});
}

void CSceneCommands::MoveLeapMotionOffset()
{
    // A quarter of the forward amount along fixed x, y and z, not camera-relative: 0.4 gives 0.1
    // per call.
    const float step = 0.25f * m_move.GetAmount(CInputMove::kForwardAmount);
    if (m_move.Has(CInputMove::kForward)) m_leapMotionOffset.z += step;
    if (m_move.Has(CInputMove::kBack)) m_leapMotionOffset.z -= step;
    if (m_move.Has(CInputMove::kLeft)) m_leapMotionOffset.x -= step;
    if (m_move.Has(CInputMove::kRight)) m_leapMotionOffset.x += step;
    if (m_move.Has(CInputMove::kUp)) m_leapMotionOffset.y += step;
    if (m_move.Has(CInputMove::kDown)) m_leapMotionOffset.y -= step;
}
