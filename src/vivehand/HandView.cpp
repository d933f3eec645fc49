#include "vivehand/HandView.h"

#include "vivehand/ViveHand.h"

namespace handobject {
namespace {

using geometry::SMatrix4;
using geometry::SVector3;

// Joint numbers of the 21: the wrist, and the roots of the index, middle and little fingers.
constexpr int kWrist = 0;
constexpr int kIndexRoot = 5;
constexpr int kMiddleRoot = 9;
constexpr int kLittleRoot = 17;

// The model's hand lies with its fingers along +z and its back up (+y); the tracked hand's
// frame is made the same way from its joints: forward from the wrist to the middle finger's
// root, across from the little finger's root to the index's, and up from the two. A mirrored
// (left) model has the same frame, its thumb on the other side.
SMatrix4 HandFrame(const std::array<geometry::SVector3, vivehand::kJointCount>& points,
                   bool isLeft)
{
    SVector3 forward = Normalize(points[kMiddleRoot] - points[kWrist]);
    SVector3 across = points[kLittleRoot] - points[kIndexRoot];
    if (isLeft) across = across * -1.0f;
    SVector3 up = Normalize(Cross(forward, across));
    SVector3 side = Cross(up, forward);
    SMatrix4 frame = geometry::TranslationMatrix(points[kWrist]);
    const SVector3 rows[3] = {side, up, forward};
    for (int r = 0; r < 3; ++r) {
        frame.m[r][0] = rows[r].x;
        frame.m[r][1] = rows[r].y;
        frame.m[r][2] = rows[r].z;
    }
    return frame;
}

}  // namespace

bool CHandView::Create(bool textureFilter, graph::CGraph& graph)
{
    m_isCreated = false;
    m_isVisible = {};
    for (int hand : {kRight, kLeft}) {
        if (!m_models[hand].LoadQXR(kModelPath, hand == kLeft, textureFilter, graph)) {
            m_errorText = m_models[hand].GetErrorText();
            for (CPolyObject& model : m_models) model.Clear();
            return false;
        }
    }
    m_isCreated = true;
    return true;
}

void CHandView::Update(const vivehand::CViveHand& hands)
{
    for (int hand : {kLeft, kRight}) {
        const auto side = hand == kLeft ? vivehand::CViveHand::kLeft : vivehand::CViveHand::kRight;
        m_isVisible[hand] = m_isCreated && hands.IsTracked(side);
        if (!m_isVisible[hand]) continue;
        m_models[hand].SetPlacement(HandFrame(hands.GetPoints(side), hand == kLeft));
    }
}

bool CHandView::Draw(const SPolyDrawPass& pass, graph::CGraph& graph)
{
    for (int hand : {kLeft, kRight}) {
        if (m_isVisible[hand] && !m_models[hand].Draw(pass, graph)) return false;
    }
    return true;
}

}  // namespace handobject
