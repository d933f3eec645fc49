// The tracked controllers (and trackers) of the headset as models in the scene. Each controller
// shows the runtime's model of the device (mode 1, the default), a PMX model the user picked
// (mode 2, the runtime's model while none is loaded) or nothing (mode 0). The manager keeps one
// controller per tracked device, rebuilds the list when a device is switched on or off, and keeps
// each kind of device's choice in the settings file, keyed by the runtime's model name.
#pragma once

#include "foundation/MathTypes.h"
#include "vr/VRControllerSetting.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPolyObject;
class IVRDevice;
struct SettingEntry;

namespace graph {
class CGraph;
}
namespace openvr {
class CRenderModel;
}

namespace vr {

// Where a model is placed: the camera's turn and position carry the tracking space into the
// world.
struct SCameraPlacement {
    geometry::SQuaternion rotation;
    geometry::SVector3 position;
};

class CVRController {
public:
    static constexpr int32_t kModeHidden = 0;
    static constexpr int32_t kModeRuntimeModel = 1;
    static constexpr int32_t kModeUserModel = 2;

    CVRController();
    virtual ~CVRController();
    CVRController(const CVRController&) = delete;
    CVRController& operator=(const CVRController&) = delete;

    // Takes the device's model and its name; fails, leaving no runtime model, when the model has
    // no triangles. The name is kept either way, so the device's settings still apply.
    bool BuildRuntimeModel(openvr::CRenderModel* renderModel, bool textureFlag,
                           graph::CGraph& graph);
    // Loads a PMX model with its skeleton at `scale` in place of the runtime model. On failure
    // the controller has no user model and GetErrorText says why.
    bool LoadUserModel(std::string_view path, bool textureFlag, float scale,
                       const std::vector<SettingEntry>& settingKeys, graph::CGraph& graph);
    void SetMode(int32_t mode, bool textureFlag, graph::CGraph& graph);
    // Places the shown model at controller `controller`'s pose; false when a device call fails.
    bool Update(int32_t controller, const IVRDevice& device, const SCameraPlacement& camera,
                graph::CGraph& graph);

    int32_t GetMode() const { return m_mode; }
    const std::string& GetRenderModelName() const { return m_renderModelName; }
    CPolyObject* GetRuntimeModel() const { return m_runtimeModel.get(); }
    CPolyObject* GetUserModel() const { return m_userModel.get(); }
    // The model Update places and the scene draws, or null.
    CPolyObject* GetShownModel() const;
    const std::string& GetErrorText() const { return m_errorText; }

private:
    std::unique_ptr<CPolyObject> m_runtimeModel;
    std::unique_ptr<CPolyObject> m_userModel;
    int32_t m_mode = kModeRuntimeModel;
    std::string m_renderModelName;
    openvr::CRenderModel* m_renderModel = nullptr;  // the device's, not owned
    std::string m_errorText;
};

class CVRControllerManager {
public:
    static constexpr const char* kFileName = "Setting\\VRControllerSetting.vrc";

    explicit CVRControllerManager(std::string filePath = kFileName);
    virtual ~CVRControllerManager();
    CVRControllerManager(const CVRControllerManager&) = delete;
    CVRControllerManager& operator=(const CVRControllerManager&) = delete;

    // The scene's step each frame: when the device reports another number of controllers the
    // list is saved, rebuilt and given its settings from the file; then every controller's model
    // follows its device.
    bool Update(const IVRDevice& device, const SCameraPlacement& camera, bool textureFlag,
                float modelScale, graph::CGraph& graph);
    // Saves the current list (when it has controllers) and makes one controller per device.
    bool Rebuild(const IVRDevice& device, bool textureFlag, graph::CGraph& graph);
    // Applies the settings file to the list. False when the file is missing or malformed; a
    // malformed file changes nothing and GetErrorText says what is wrong with it.
    bool Load(bool textureFlag, float modelScale, graph::CGraph& graph);
    // Writes the list's choices. Entries of the file for kinds of device that are not in the
    // list now are kept, so a device switched off finds its choice again.
    bool Save() const;

    const std::vector<std::unique_ptr<CVRController>>& GetControllers() const
    {
        return m_controllers;
    }
    CVRController* GetController(int32_t index) const;
    int32_t GetMaskControllerIndex() const { return m_maskControllerIndex; }
    void SetMaskControllerIndex(int32_t index) { m_maskControllerIndex = index; }
    float GetMaskSize() const { return m_maskSize; }
    void SetMaskSize(float size) { m_maskSize = size; }
    const std::string& GetErrorText() const { return m_errorText; }
    // Directional stick input counts only while the stick is pressed, except with thumbsticks
    // that act alone: when the first controller is an Oculus one. True with no controllers.
    bool IsStickPressNeeded() const;

private:
    // When the number of controllers or the kind of one of them has changed.
    bool IsRebuildNeeded(const IVRDevice& device, int32_t count) const;
    // False, with `errorText` untouched, when there is no file.
    bool ReadFile(SVRControllerSetting& setting, std::string& errorText) const;

    std::vector<std::unique_ptr<CVRController>> m_controllers;
    int32_t m_maskControllerIndex = -1;
    float m_maskSize = 1.0f;
    std::string m_filePath;
    std::string m_errorText;
};

}  // namespace vr
