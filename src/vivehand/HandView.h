// The hands the headset's cameras track as the user sees them: one hand model from SystemData,
// loaded as the right hand and once more mirrored as the left, each placed each frame on its
// tracked hand and drawn while that hand is tracked.
#pragma once

#include "foundation/MathTypes.h"
#include "model/PolyObject.h"
#include "vivehand/GestureRuntime.h"

#include <array>
#include <string>

namespace graph {
class CGraph;
}

namespace vivehand {
class CViveHand;
}

namespace handobject {

class CHandView {
public:
    static constexpr const char* kModelPath = "SystemData\\HandObject\\RightHand.qxr";
    enum EHand { kLeft, kRight, kHandCount };

    CHandView() = default;
    virtual ~CHandView() = default;
    CHandView(const CHandView&) = delete;
    CHandView& operator=(const CHandView&) = delete;

    // Loads the two hand models; `textureFilter` is the scene's anisotropic texture switch.
    // False, with the reason in GetErrorText, when the model cannot be read.
    bool Create(bool textureFilter, graph::CGraph& graph);
    // Places each tracked hand's model on its wrist, turned as the palm is, and bends its
    // fingers along the tracked joints; an untracked hand keeps its last pose and is not drawn.
    void Update(const vivehand::CViveHand& hands);
    // The same for one hand from its 21 joints in scene axes (the wrist, then four joints per
    // finger from thumb to little finger, root to tip); null when the hand is not tracked.
    void SetHand(EHand hand, const std::array<geometry::SVector3, vivehand::kJointCount>* points);
    // Draws the tracked hands for one pass, the left then the right.
    bool Draw(const SPolyDrawPass& pass, graph::CGraph& graph);

    bool IsCreated() const { return m_isCreated; }
    bool IsVisible(EHand hand) const { return m_isVisible[hand]; }
    const CPolyObject& GetModel(EHand hand) const { return m_models[hand]; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    void Pose(EHand hand, const std::array<geometry::SVector3, vivehand::kJointCount>& points);

    std::array<CPolyObject, kHandCount> m_models;
    std::array<bool, kHandCount> m_isVisible{};
    bool m_isCreated = false;
    std::string m_errorText;
};

}  // namespace handobject
