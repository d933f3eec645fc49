// The demo character's body surfaces (head, hair, torso, skirt, arms, hands, legs, shoes),
// skinned to the demo skeleton.
#pragma once

#include "DemoSkeleton.h"
#include "DemoTexture.h"
#include "MeshBuilder.h"

#include <string_view>
#include <vector>

class CDemoBody {
public:
    // The head is an ellipsoid around this centre with these radii (PMX units); the face sits
    // on its front.
    static constexpr geometry::SVector3 kHeadCentre{0.0f, 16.7f, 0.05f};
    static constexpr geometry::SVector3 kHeadRadii{1.95f, 2.05f, 1.85f};

    CDemoBody(const CDemoSkeleton& skeleton, CMeshBuilder& builder);
    virtual ~CDemoBody() = default;

    void Build();

    // The point of the head's surface in front of (x, y), pushed out by `lift`.
    static geometry::SVector3 OnFace(float x, float y, float lift);

private:
    // One cross-section of a tube: centre, radii across (towards the front) and sideways, the
    // texture's v there and the skin of its points.
    struct SRing {
        geometry::SVector3 centre;
        float frontRadius = 0.0f;
        float sideRadius = 0.0f;
        float v = 0.0f;
        SSkin skin;
    };

    void AddTube(EDemoPart part, const std::vector<SRing>& rings, int columns);
    void AddEllipsoid(EDemoPart part, const geometry::SVector3& centre,
                      const geometry::SVector3 axes[3], const SSkin& skin, int columns, int rows,
                      float floor = -1000.0f);
    SSkin Bone(std::string_view name) const;
    SSkin Blend(std::string_view first, std::string_view second, float firstWeight) const;

    void AddHead();
    void AddHair();
    void AddTwinTail(size_t chainIndex);
    void AddTorso();
    void AddSkirt();
    void AddArm(int side);
    void AddHand(int side);
    void AddLeg(int side);

    const CDemoSkeleton& m_skeleton;
    CMeshBuilder& m_builder;
};
