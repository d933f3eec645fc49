/*
 * Keeps one scene model per tracked controller and mirrors the headset's devices into it.
 * CVRControllerManager::Update is the per-frame entry point: when the device count or a device's
 * model name changes, it saves the old list's choices, rebuilds the list from the device's render
 * models, and reapplies the settings file. Then it places each controller's shown model at its
 * device pose. Each CVRController owns up to two CPolyObjects, one built from the runtime's
 * triangles and one loaded from PMX. Its mode picks which one GetShownModel returns. The settings
 * file is read and written through SVRControllerSetting and keyed by render model name.
 */
#include "vr/VRController.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/SettingText.h"
#include "foundation/Trace.h"
#include "model/PolyObject.h"
#include "vr/RenderModel.h"
#include "vr/VRDevice.h"

#include <algorithm>

namespace vr {

CVRController::CVRController() = default;
CVRController::~CVRController() = default;

bool CVRController::BuildRuntimeModel(openvr::CRenderModel* renderModel, bool, graph::CGraph& graph)
{
    // Both models are dropped first, so any failure below leaves the controller showing nothing of
    // its own.
    m_runtimeModel.reset();
    m_userModel.reset();
    if (renderModel == nullptr) {
        m_errorText = "the device has no model";
        return false;
    }
    // The device model and its name are stored before the triangle check, so Load can still match
    // this controller by name and SetMode can retry the build later.
    m_renderModel = renderModel;
    m_renderModelName = renderModel->GetModelName();
    if (renderModel->GetVertexCount() == 0 || renderModel->GetIndexCount() == 0) {
        m_errorText = "the device's model has no triangles";
        return false;
    }
    // The runtimes we reach give no texture with their models: the material stays white.
    auto model = std::make_unique<CPolyObject>();
    if (!model->CreateFromTriangles(renderModel->GetVertices(), renderModel->GetIndices(), graph)) {
        m_errorText = model->GetErrorText();
        return false;
    }
    m_runtimeModel = std::move(model);
    return true;
}

bool CVRController::LoadUserModel(std::string_view path, bool textureFlag, float scale,
                                  const std::vector<SettingEntry>& settingKeys,
                                  graph::CGraph& graph)
{
    m_userModel.reset();
    auto model = std::make_unique<CPolyObject>();
    if (!model->LoadPMX(path, true, textureFlag, scale, false, settingKeys, nullptr, graph)) {
        m_errorText = model->GetErrorText();
        return false;
    }
    model->Update(0.0f, CPolyObject::kMorphOff);
    model->ResetPhysics();
    m_userModel = std::move(model);
    // Once a user model is in place the runtime model is released; switching back to mode 1
    // rebuilds it from the kept m_renderModel.
    m_runtimeModel.reset();
    return true;
}

void CVRController::SetMode(int32_t mode, bool textureFlag, graph::CGraph& graph)
{
    // Setting the same mode again does nothing, so it never rebuilds a model. Entering mode 2 only
    // changes m_mode; the user model comes from LoadUserModel.
    if (mode == m_mode) return;
    if (mode == kModeRuntimeModel || mode == kModeHidden) {
        m_userModel.reset();
        // Mode 1 rebuilds the runtime model because LoadUserModel may have released it; mode 0
        // ends with neither model.
        if (mode == kModeRuntimeModel && m_renderModel != nullptr) {
            BuildRuntimeModel(m_renderModel, textureFlag, graph);
        } else {
            m_runtimeModel.reset();
        }
    }
    m_mode = mode;
}

CPolyObject* CVRController::GetShownModel() const
{
    if (m_mode == kModeRuntimeModel) return m_runtimeModel.get();
    // In mode 2 with no user model loaded, the runtime model is shown instead.
    if (m_mode == kModeUserModel) return m_userModel ? m_userModel.get() : m_runtimeModel.get();
    return nullptr;
}

bool CVRController::Update(int32_t controller, const IVRDevice& device,
                           const SCameraPlacement& camera, graph::CGraph& graph)
{
    CPolyObject* model = GetShownModel();
    // A controller that shows nothing needs no placement, so this counts as success.
    if (model == nullptr) return true;
    // The device reports its pose in tracking space. The camera's rotation and translation carry
    // the position into the world, and the camera rotation is applied before the device's own
    // rotation.
    const geometry::SVector3 position = geometry::TransformCoord(
        device.GetControllerPosition(controller),
        geometry::RotationTranslationMatrix(camera.rotation, camera.position));
    const geometry::SQuaternion rotation =
        geometry::Multiply(camera.rotation, device.GetControllerRotation(controller));
    model->SetPlacement(geometry::RotationTranslationMatrix(rotation, position));
    model->Update(0.0f, CPolyObject::kMorphOff);
    model->ResetPhysics();
    return model->UpdateDevice(CPolyObject::kMorphOff, graph, nullptr);
}

CVRControllerManager::CVRControllerManager(std::string filePath) : m_filePath(std::move(filePath))
{
}

CVRControllerManager::~CVRControllerManager() = default;

CVRController* CVRControllerManager::GetController(int32_t index) const
{
    // Out-of-range indices, including the default mask index -1, give null.
    if (index < 0 || static_cast<size_t>(index) >= m_controllers.size()) return nullptr;
    return m_controllers[static_cast<size_t>(index)].get();
}

bool CVRControllerManager::IsStickPressNeeded() const
{
    const CVRController* first = GetController(0);
    // The check is a substring match on the first controller's render model name; any name without
    // "oculus" needs a stick press.
    return first == nullptr || first->GetRenderModelName().find("oculus") == std::string::npos;
}

bool CVRControllerManager::Update(const IVRDevice& device, const SCameraPlacement& camera,
                                  bool textureFlag, float modelScale, graph::CGraph& graph)
{
    // A negative count from the device is treated as no controllers.
    const int32_t count = std::max(device.GetControllerCount(), 0);
    if (IsRebuildNeeded(device, count)) {
        Rebuild(device, textureFlag, graph);
        // Load returns false with an empty error when the file does not exist, and that case is
        // not traced.
        if (!Load(textureFlag, modelScale, graph) && !m_errorText.empty()) {
            TraceLine("Controller settings: %s\n", m_errorText.c_str());
        }
    }
    bool isOk = true;
    for (int32_t n = 0; n < count && static_cast<size_t>(n) < m_controllers.size(); ++n) {
        // Update is called before the && so every controller is placed even after an earlier one
        // has failed; the result is false if any failed.
        isOk = m_controllers[static_cast<size_t>(n)]->Update(n, device, camera, graph) && isOk;
    }
    return isOk;
}

bool CVRControllerManager::IsRebuildNeeded(const IVRDevice& device, int32_t count) const
{
    // The device count is never negative here, so the cast to size_t keeps its value.
    if (static_cast<size_t>(count) != m_controllers.size()) return true;
    // The runtime may say which kind of controller is in a hand only after it is switched on:
    // the kind's own choice from the file then applies.
    for (int32_t n = 0; n < count; ++n) {
        const openvr::CRenderModel* model = device.GetControllerRenderModel(n);
        // A device that reports no model yet does not force a rebuild; only a changed name does.
        if (model != nullptr &&
            model->GetModelName() != m_controllers[static_cast<size_t>(n)]->GetRenderModelName())
            return true;
    }
    return false;
}

bool CVRControllerManager::Rebuild(const IVRDevice& device, bool textureFlag, graph::CGraph& graph)
{
    // Choices of the current list are written before it is discarded, so Load can give them back
    // to the rebuilt list.
    if (!m_controllers.empty()) Save();
    m_controllers.clear();
    const int32_t count = std::max(device.GetControllerCount(), 0);
    for (int32_t n = 0; n < count; ++n) {
        auto controller = std::make_unique<CVRController>();
        // A device without a render model still gets a controller, with an empty name, so indices
        // stay aligned with device indices.
        if (openvr::CRenderModel* renderModel = device.GetControllerRenderModel(n)) {
            controller->BuildRuntimeModel(renderModel, textureFlag, graph);
        }
        m_controllers.push_back(std::move(controller));
    }
    return true;
}

bool CVRControllerManager::ReadFile(SVRControllerSetting& setting, std::string& errorText) const
{
    std::vector<uint8_t> bytes;
    // A missing file is not an error, so errorText is left as it was.
    if (!filesystem::FileExists(m_filePath)) return false;
    if (!filesystem::ReadWholeFile(m_filePath, bytes)) {
        errorText = "cannot read " + m_filePath;
        return false;
    }
    if (!setting.Parse(bytes.data(), bytes.size(), errorText)) {
        errorText = m_filePath + ": " + errorText;
        return false;
    }
    return true;
}

bool CVRControllerManager::Load(bool textureFlag, float modelScale, graph::CGraph& graph)
{
    m_errorText.clear();
    SVRControllerSetting setting;
    // Parse assigns only on success, so a malformed file leaves every controller untouched.
    if (!ReadFile(setting, m_errorText)) return false;
    // Every controller of a kind takes that kind's entry; of two entries with one name the later
    // wins.
    const std::vector<SettingEntry> noSettings;
    for (const SVRControllerEntry& entry : setting.entries) {
        for (const std::unique_ptr<CVRController>& controller : m_controllers) {
            if (controller->GetRenderModelName() != entry.renderModelName) continue;
            // Mode is set before the user model is loaded, so a later entry for the same name
            // overrides both.
            controller->SetMode(entry.displayMode, textureFlag, graph);
            if (!entry.userModelPath.empty() &&
                !controller->LoadUserModel(entry.userModelPath, textureFlag, modelScale, noSettings,
                                           graph)) {
                // A failed load is recorded but does not stop the other entries; only the last
                // failure's text remains.
                m_errorText = entry.userModelPath + ": " + controller->GetErrorText();
            }
        }
    }
    // Version 0 files carry no mask fields. If no controller matches the mask name, the current
    // index is kept.
    if (setting.version >= 1) {
        for (size_t i = 0; i < m_controllers.size(); ++i) {
            if (m_controllers[i]->GetRenderModelName() == setting.maskControllerName) {
                m_maskControllerIndex = static_cast<int32_t>(i);
                break;
            }
        }
        m_maskSize = setting.maskSize;
    }
    return true;
}

bool CVRControllerManager::Save() const
{
    SVRControllerSetting setting;
    // One entry is written per controller, with an empty path when no user model is loaded.
    for (const std::unique_ptr<CVRController>& controller : m_controllers) {
        const CPolyObject* userModel = controller->GetUserModel();
        setting.entries.push_back({controller->GetRenderModelName(), controller->GetMode(),
                                   userModel ? userModel->GetPath() : std::string()});
    }
    // Kinds of device that are switched off now keep their entries.
    SVRControllerSetting previous;
    std::string ignored;
    // Failure to read the previous file is ignored; only the current list is then written.
    if (ReadFile(previous, ignored)) {
        for (const SVRControllerEntry& entry : previous.entries) {
            const bool isListed = std::any_of(
                m_controllers.begin(), m_controllers.end(), [&](const auto& controller) {
                    return controller->GetRenderModelName() == entry.renderModelName;
                });
            if (!isListed) setting.entries.push_back(entry);
        }
    }
    // With nothing to store no file is written, which matches Parse rejecting a count of zero.
    if (setting.entries.empty()) return false;
    // An invalid mask index leaves the mask name empty.
    if (const CVRController* mask = GetController(m_maskControllerIndex)) {
        setting.maskControllerName = mask->GetRenderModelName();
    }
    setting.maskSize = m_maskSize;
    // The folder is created first so the first save succeeds where the settings folder does not
    // exist yet.
    filesystem::CreateFolder(filesystem::GetFolder(m_filePath));
    return filesystem::WriteWholeFile(m_filePath, setting.Serialize());
}

}  // namespace vr
