// What the menu needs from the scene it is shown in: where the viewer is, the translator, the
// loading operations, the file lists, the scene's settings and its one-shot operations. The scene
// view implements it; the menu knows the scene only through it.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCharacterManager;

namespace graph {
class CGraph;
}

// The kinds of files the menu lists; the order is that of the scene's recent and favourite lists.
enum class EMenuFileKind { Model, Motion, Voice, Field, BGM, PlayerModel, Count };

// Every setting a menu entry shows or changes. Booleans are 0 or 1, choices their index.
enum class EMenuSetting {
    // Sound.
    MasterVolume,
    ReverbPreset,
    VoicePosition,  // the current character's voice, 0 … 1 of its length
    // Operation and rendering.
    OperationMode,
    PhysicallyBased,
    LightAngleY,
    LightAngleZ,
    LightIntensity,
    LightColourR,
    LightColourG,
    LightColourB,
    ShadowMode,
    ShadowRate,
    ShadowColourR,
    ShadowColourG,
    ShadowColourB,
    ShadowMapSizeLevel,
    AmbientOcclusion,
    AmbientOcclusionRate,
    ScatteringBetaR,
    ScatteringBetaM,
    ScatteringG,
    ScatteringDistance,
    ScatteringLightR,
    ScatteringLightG,
    ScatteringLightB,
    SunColourR,
    SunColourG,
    SunColourB,
    ShoulderStrength,
    LinearStrength,
    LinearAngle,
    ToeStrength,
    ToeNumerator,
    ToeDenominator,
    ExposureBias,
    WhitePoint,
    Outline,
    // Devices.
    RightControllerFunction,
    ViveHandTracking,
    HideWindowWhileHandTracking,
    HeadsetCameraDisplay,
    HeadsetCameraMaskDevice,
    HeadsetCameraMaskSize,
    ColorKey,
    ColorKeyR,
    ColorKeyG,
    ColorKeyB,
    ColorKeyLuminance,
    ColorKeyThreshold,
    LeapHandFunction,
    LeapHandAction,
    LeapMotionMirroring,
    HandContact,
    PlayerAdjustBoneMode,
    // Camera.
    MoveSpeed,
    RotationSpeed,
    NearPlane,
    FarPlane,
    FieldOfView,
    PitchLock,
    HeightLock,
    // Field, water and fluid.
    ReliefMapping,
    FluidEnabled,
    FluidScale,
    FluidQuality,
    FluidColourR,
    FluidColourG,
    FluidColourB,
    FluidAlpha,
    FluidRoughness,
    FluidMetallic,
    FluidEmitHeight,
    FluidEmitPitch,
    DisplayScreenCursor,
    PmxFieldOption,
    MorphingMode,
    Gravity,
    // Headset pupil correction: left and right eye positions, then their angles.
    LeftEyeHorizontal,
    LeftEyeVertical,
    RightEyeHorizontal,
    RightEyeVertical,
    LeftEyeHorizontalAngle,
    LeftEyeVerticalAngle,
    RightEyeHorizontalAngle,
    RightEyeVerticalAngle,
    // The current character's own settings, which the menu changes itself.
    CharacterEnlargement,
    CharacterReduction,
    LookAtMe,
    LookAtController,
    CloseEyes,
    Skirt,
    CharacterAdjustBoneMode,
    LipSync,
    Count
};

// One-shot operations of menu entries that belong to the scene.
enum class EMenuAction {
    ResetCharacterPosition,
    ResetCharacterRotation,
    ResetFieldPlacement,
    SaveNewScene,
    SaveCurrentScene,
    Quit,
    ResetPlayerRotation,
    SwitchRotationCorrection,
    ResetPerspective,
    SwitchCameraMotion,
    Count
};

// Where the menu appears: the viewer's position and the orientation it faces.
struct SMenuViewpoint {
    geometry::SVector3 position;
    geometry::SQuaternion orientation;
    bool isHeadset = false;
};

class IMenuHost {
public:
    virtual ~IMenuHost() = default;

    virtual SMenuViewpoint GetMenuViewpoint() const = 0;
    // The Japanese text in the interface language.
    virtual std::string TranslateMenuText(std::string_view japanese) const = 0;
    // Shows the Japanese text translated as a notification.
    virtual void NotifyMenuText(std::string_view japanese) = 0;
    virtual graph::CGraph* GetMenuGraph() = 0;
    virtual int32_t GetMenuLanguageIndex() const = 0;
    // The scene's characters; null before the scene exists.
    virtual CCharacterManager* GetMenuCharacters() = 0;

    // Loads a file of the kind for the current character (or the scene); an empty path unloads.
    // True when it loaded. Models and the player's body are not entered in the recent list here.
    virtual bool LoadMenuFile(EMenuFileKind kind, std::string_view path) = 0;
    virtual bool LoadMenuScene(std::string_view path) = 0;
    // The headset's tracked controllers, by name, in their numbering; empty without a headset.
    virtual std::vector<std::string> GetMenuControllerNames() const = 0;
    // Shows controller `controller` hidden (0), with the device's model (1) or with a model
    // file (2; `path` loaded when not empty).
    virtual void SetMenuControllerModel(int32_t controller, int32_t mode,
                                        std::string_view path) = 0;
    // The titles of the desktop's windows that display screens can show, listed anew; empty
    // where no window system can be asked.
    virtual std::vector<std::string> GetMenuWindowTitles() = 0;
    // The field's display screens show window `index` of the last list.
    virtual void SetMenuDisplayWindow(int32_t index) = 0;
    virtual void PerformMenuAction(EMenuAction action) = 0;
    virtual float GetMenuSetting(EMenuSetting setting) const = 0;
    virtual void SetMenuSetting(EMenuSetting setting, float value) = 0;
    // The bone picked for bone operations by name.
    virtual void SelectMenuBone(std::string_view name) = 0;
    virtual std::string GetMenuSelectedBone() const = 0;

    // The recent (most recent first) or favourite list of a kind, and its changes.
    virtual const std::vector<std::string>& GetMenuFileList(EMenuFileKind kind,
                                                            bool isFavorite) const = 0;
    virtual void AddToMenuFileList(EMenuFileKind kind, bool isFavorite, std::string_view path) = 0;
    virtual void RemoveFromMenuFileList(EMenuFileKind kind, bool isFavorite,
                                        std::string_view path) = 0;

    // Runs the character script of the named folder of "UserFile\Script".
    virtual bool StartMenuScript(std::string_view name) = 0;
};
