// The tracked hands in the scene: the hand tracker and its source, the hands' collision bodies
// that push the characters' bodies, and what the hands do each frame: a flick fires the fluid, a
// gripping hand drags the selected bone, pointing picks a bone, the player body's arms follow.
#pragma once

#include "foundation/MathTypes.h"
#include "leapmotion/BonePointing.h"
#include "leapmotion/HandCollisionDetection.h"
#include "leapmotion/HandPlacement.h"

#include <array>
#include <memory>
#include <string>

class CSceneView;
class CSurface;
struct SPlayerHand;
struct SViewerHead;

namespace bullet {
class CBullet;
}

namespace graph {
class CGraph;
}

namespace handobject {
class CHandView;
}

namespace leapmotion {
class CLeapHand;
class CLeapMotion;
class CLeapObject;
class IHandSource;
}  // namespace leapmotion

class CSceneHands {
public:
    // The flick's droplet flies from the index fingertip at this speed factor.
    static constexpr float kFlickFluidSpeed = 4.0f;
    // Configuration values: the hand function that drags bones, the action that fires fluid.
    static constexpr int32_t kHandFunctionBoneMove = 1;
    static constexpr int32_t kHandActionFluid = 2;

    explicit CSceneHands(CSceneView& view);
    virtual ~CSceneHands();
    CSceneHands(const CSceneHands&) = delete;
    CSceneHands& operator=(const CSceneHands&) = delete;

    // The tracker on `source`; false, with the reason in GetErrorText, when the source cannot
    // be opened.
    bool Connect(std::unique_ptr<leapmotion::IHandSource> source, bool isHeadMounted,
                 bool isMirroring);
    // The hands' collision bodies in `world` and their drawn models (`textureFilter` is the
    // scene's anisotropic texture switch); false with the reason in GetErrorText.
    bool CreateObjects(bullet::CBullet& world, graph::CGraph& graph, bool textureFilter);
    // Once a frame: the source's newest frame, the tracker's evaluation, the bodies, and what
    // the hands do. `sceneMilliseconds` is the scene's time, the clock of recorded hands.
    bool Update(float elapsedMilliseconds, double sceneMilliseconds, const SViewerHead& viewer,
                const geometry::SVector3& handOffset);

    // Whether the frame's drawing must read the probe back for the hands' contact: hand contact
    // is configured and a hand is tracked.
    bool IsProbeWanted() const;
    // The probe image read back (four half floats a pixel, the view depth ÷ `farPlane` in the
    // fourth), seen with `view` and `projection` from the viewer looking along `forward`.
    void SetProbe(const CSurface& image, const geometry::SMatrix4& view,
                  const geometry::SMatrix4& projection, float farPlane,
                  const geometry::SVector3& forward);
    // The last frame's push of each hand (left, right) out of the characters.
    const std::array<geometry::SVector3, 2>& GetCorrections() const { return m_corrections; }

    // The player body's view of one tracked hand in the scene: false while the hand is not
    // tracked with all its fingers.
    bool MakePlayerHand(bool isLeft, SPlayerHand& hand) const;

    const leapmotion::CLeapMotion& GetMotion() const { return *m_motion; }
    const leapmotion::CLeapObject* GetObject() const { return m_object.get(); }
    // The drawn hands, posed on the tracked ones; null before CreateObjects.
    handobject::CHandView* GetHandView() { return m_handView.get(); }
    const handobject::CHandView* GetHandView() const { return m_handView.get(); }
    const leapmotion::SHandPlacement& GetPlacement() const { return m_placement; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    // Each hand's push out of the characters the probe saw, when hand contact is configured.
    void UpdateContacts();
    void FireFlicks();
    // The drawn hands on the tracked hands' joints in the scene.
    void PoseHandView();
    void DragSelectedBone();
    void PointAtBones(float elapsedMilliseconds);

    CSceneView& m_view;
    std::unique_ptr<leapmotion::CLeapMotion> m_motion;
    std::unique_ptr<leapmotion::CLeapObject> m_object;
    std::unique_ptr<handobject::CHandView> m_handView;
    leapmotion::SHandPlacement m_placement;
    leapmotion::CBonePointing m_pointing;
    leapmotion::CHandCollisionDetection m_contact;
    std::array<geometry::SVector3, 2> m_corrections{};
    std::string m_errorText;
};
