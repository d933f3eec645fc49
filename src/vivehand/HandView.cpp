#include "vivehand/HandView.h"

#include "vivehand/ViveHand.h"

#include "model/PolySkeleton.h"

#include <cmath>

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
    for (EHand hand : {kLeft, kRight}) {
        const auto side = hand == kLeft ? vivehand::CViveHand::kLeft : vivehand::CViveHand::kRight;
        SetHand(hand, hands.IsTracked(side) ? &hands.GetPoints(side) : nullptr);
    }
}

void CHandView::SetHand(EHand hand, const std::array<geometry::SVector3, vivehand::kJointCount>* points)
{
    m_isVisible[hand] = m_isCreated && points != nullptr;
    if (m_isVisible[hand]) Pose(hand, *points);
}

// The palm's frame places the model; each finger bone then turns from its rest direction to
// the tracked one, as seen in that frame, relative to the bone before it.
void CHandView::Pose(EHand hand, const std::array<geometry::SVector3, vivehand::kJointCount>& points)
{
    CPolyObject& model = m_models[hand];
    const SMatrix4 frame = HandFrame(points, hand == kLeft);
    model.SetPlacement(frame);
    const SMatrix4 toHand = geometry::InverseAffine(frame);
    CPolySkeleton& skeleton = model.GetSkeleton();
    for (int finger = 0; finger < 5; ++finger) {
        SMatrix4 parentWorld;
        for (int link = 0; link < 3; ++link) {
            const int joint = 1 + finger * 4 + link;
            const SVector3 rest = Normalize(skeleton.GetBone(joint + 1).bindPosition -
                                            skeleton.GetBone(joint).bindPosition);
            const SVector3 tracked =
                Normalize(geometry::TransformCoord(points[joint + 1], toHand) -
                          geometry::TransformCoord(points[joint], toHand));
            const SVector3 axis = Cross(rest, tracked);
            const float sine = Length(axis);
            const float cosine = Dot(rest, tracked);
            SMatrix4 world;
            if (sine > 1e-6f) {
                world = geometry::RotationMatrix(
                    geometry::RotationAxis(axis * (1.0f / sine), std::atan2(sine, cosine)));
            }
            // world = local × parent's world; the parent's world is a rotation
            SMatrix4 parentInverse;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) parentInverse.m[r][c] = parentWorld.m[c][r];
            }
            const SMatrix4 local = geometry::Multiply(world, parentInverse);
            model.SetManualBonePose(skeleton.GetBone(joint).name,
                                    geometry::Normalize(geometry::QuaternionFromMatrix(local)), {});
            parentWorld = world;
        }
    }
    model.Update(0.0f, CPolyObject::kMorphOff);
    model.UpdateSkinningPalette();
}

bool CHandView::Draw(const SPolyDrawPass& pass, graph::CGraph& graph)
{
    for (int hand : {kLeft, kRight}) {
        if (m_isVisible[hand] && !m_models[hand].Draw(pass, graph)) return false;
    }
    return true;
}

}  // namespace handobject
