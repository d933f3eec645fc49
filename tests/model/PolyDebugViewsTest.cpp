// The debug views of a polygon model drawn offscreen: a crafted model of four bones, two rigid
// bodies and a joint between them, seen straight along +z through an orthographic camera, so
// that every expected pixel follows from the model's numbers. Bone lines run to the tails and
// follow the pose, body outlines and joint boxes sit where the physics has them, the marker
// sits at the head; only the translucent colour pass draws them, and only when switched on.
#include "model/PolyObject.h"

#include "model/BoneObject.h"
#include "model/JointDebugView.h"
#include "model/RigidObject.h"
#include "model/SphereObject.h"

#include "PolyObjectFixture.h"

#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "graph/Graph.h"
#include "graph/RenderParam.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using geometry::SMatrix4;
using geometry::SVector3;
using test::CPolyObjectTest;
using test::SPMXFixture;
using test::WriteFloats;
using test::WritePMXText;

constexpr int kSize = 128;
constexpr float kScale = 0.079f;  // the load scale: PMX units to metres

// PMX bone flags.
constexpr uint16_t kTailIsBone = 0x0001;
constexpr uint16_t kRotatable = 0x0002;
constexpr uint16_t kVisible = 0x0008;

// Bones (PMX units): "root" at the origin with the head as its tail; "頭" (head) at (0, 10, 0)
// with a tail offset of (10, 0, 0); "hidden" at (-5, 5, 0) not visible; "stub" visible without
// a tail.
// Bodies: a sphere of radius 2 following the head at (0, 10, 0), a simulated box of half
// extents (1, 2, 1) at (10, 10, 0); a joint between them at (5, 10, 0). One triangle far
// off to the left, out of view.
std::vector<uint8_t> BuildDebugModel()
{
    SPMXFixture pmx;
    pmx.vertices = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        // Clockwise seen from the camera, facing it.
        for (const SVector3& p : {SVector3{-100, 0, 0}, SVector3{-99, 2, 0}, SVector3{-98, 0, 0}}) {
            WriteFloats(maker, {p.x, p.y, p.z, 0, 0, -1, 0.5f, 0.5f});
            maker.WriteByte(0);  // BDEF1 on the root
            maker.WriteByte(0);
            maker.WriteFloat(1.0f);
        }
    };
    pmx.faces = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        for (uint8_t index : {0, 1, 2}) maker.WriteByte(index);
    };
    pmx.textures = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WritePMXText(maker, "body.png");
    };
    pmx.materials = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        test::WriteSimpleMaterial(maker, "", 3);
    };
    pmx.bones = [](fileimage::CFileImageMaker& maker) {
        struct SBone {
            const char* name;
            SVector3 position;
            uint16_t flags;
            int tailBone;
            SVector3 tailOffset;
        };
        const SBone bones[] = {{"root", {0, 0, 0}, kTailIsBone | kRotatable | kVisible, 1, {}},
                               {"頭", {0, 10, 0}, kRotatable | kVisible, -1, {10, 0, 0}},
                               {"hidden", {-5, 5, 0}, kRotatable, -1, {0, 5, 0}},
                               {"stub", {5, 5, 0}, kRotatable | kVisible, -1, {0, 0, 0}}};
        maker.WriteInt32(4);
        for (const SBone& bone : bones) {
            WritePMXText(maker, bone.name);
            WritePMXText(maker, "");
            WriteFloats(maker, {bone.position.x, bone.position.y, bone.position.z});
            maker.WriteByte(std::string(bone.name) == "root" ? 0xFF : 0);  // parent
            maker.WriteInt32(0);
            maker.WriteUInt16(bone.flags);
            if (bone.flags & kTailIsBone) {
                maker.WriteByte(static_cast<uint8_t>(bone.tailBone));
            } else {
                WriteFloats(maker, {bone.tailOffset.x, bone.tailOffset.y, bone.tailOffset.z});
            }
        }
    };
    pmx.rigidBodies = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(2);
        auto body = [&](const char* name, uint8_t shape, SVector3 size, SVector3 position,
                        uint8_t mode) {
            WritePMXText(maker, name);
            WritePMXText(maker, "");
            maker.WriteByte(1);  // the head bone
            maker.WriteByte(0);
            maker.WriteUInt16(0);  // collides with nothing
            maker.WriteByte(shape);
            WriteFloats(maker, {size.x, size.y, size.z, position.x, position.y, position.z});
            WriteFloats(maker, {0, 0, 0, 1, 0.5f, 0.5f, 0, 0.5f});
            maker.WriteByte(mode);
        };
        body("ball", 0, {2, 0, 0}, {0, 10, 0}, 0);
        body("block", 1, {1, 2, 1}, {10, 10, 0}, 1);
    };
    pmx.joints = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WritePMXText(maker, "link");
        WritePMXText(maker, "");
        maker.WriteByte(0);
        maker.WriteByte(0);
        maker.WriteByte(1);
        WriteFloats(maker, {5, 10, 0, 0, 0, 0});
        for (int i = 0; i < 8; ++i) WriteFloats(maker, {0, 0, 0});
    };
    return pmx.Build();
}

class PolyDebugViewsTest : public CPolyObjectTest {
protected:
    void SetUp() override
    {
        CPolyObjectTest::SetUp();
        ASSERT_TRUE(world.Create());
        ASSERT_TRUE(target.Create(kSize, kSize, 3, 1, false));
        render.shadowOn = 0;
        pass.shaderManager = &shaders;
        pass.renderParam = &render;
        LookAt(0.4f, 0.8f, 0.6f);
    }

    bool LoadDebugModel(CPolyObject& model, bool withSkeleton = true)
    {
        std::vector<uint8_t> bytes = BuildDebugModel();
        folder.WriteFile("debug.pmx", std::string(bytes.begin(), bytes.end()));
        CopyTestData("gene/light/face.png", "body.png");
        if (!model.LoadPMX(folder.Internal("debug.pmx"), withSkeleton, false, kScale, true, {},
                           &physics, Graph())) {
            return false;
        }
        return Step(model);
    }
    // The frame's model steps: the pose, then the device update with the debug views.
    bool Step(CPolyObject& model)
    {
        model.Update(0.0f, CPolyObject::kMorphOff);
        return model.UpdateDevice(CPolyObject::kMorphOff, Graph(), nullptr);
    }

    // An orthographic camera looking along +z at (x, y), `half` metres from the centre to each
    // edge of the target.
    void LookAt(float x, float y, float half)
    {
        m_centre[0] = x, m_centre[1] = y, m_half = half;
        pass.view = geometry::TranslationMatrix({-x, -y, 0.0f});
        pass.projection = SMatrix4();
        pass.projection.m[0][0] = pass.projection.m[1][1] = 1.0f / half;
        pass.projection.m[2][2] = 0.05f;
        pass.projection.m[3][2] = 0.5f;
    }
    // The pixel a scene point lands on.
    void Project(const SVector3& point, int& x, int& y) const
    {
        x = static_cast<int>(std::floor(((point.x - m_centre[0]) / m_half + 1) * 0.5f * kSize));
        y = static_cast<int>(std::floor((1 - (point.y - m_centre[1]) / m_half) * 0.5f * kSize));
    }
    float PixelsPerMetre() const { return kSize / (2 * m_half); }

    // Both colour passes into the cleared target, as the scene draws them.
    CSurfacePtr Render(CPolyObject& model, bool expectDrawn = true)
    {
        graph::CGraph& graph = Graph();
        bool isDrawn = target.Begin() && target.Clear(0, 0, 0, 0);
        target.ClearDepth();
        for (int translucent : {0, 1}) {
            pass.translucent = translucent;
            isDrawn = model.Draw(pass, graph) && isDrawn;
        }
        isDrawn = target.End() && isDrawn;
        EXPECT_EQ(isDrawn, expectDrawn);
        CSurfacePtr image(new CSurface);
        image->Create(kSize, kSize, 32);
        EXPECT_TRUE(target.ReadBack(*image));
        return image;
    }

    // Whether a pixel within `radius` of (x, y) has the colour (RGBA 0…1, ±1 per channel).
    static bool HasColourNear(const CSurface& image, int x, int y, const float colour[4],
                              int radius = 1)
    {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
                const uint8_t* p = image.GetPixelAddress(px, py);
                bool isSame = true;
                for (int c = 0; c < 4; ++c) {
                    isSame = isSame && std::abs(p[c] - std::lround(colour[c] * 255)) <= 1;
                }
                if (isSame) return true;
            }
        }
        return false;
    }
    bool HasColourAt(const CSurface& image, const SVector3& point, const float colour[4]) const
    {
        int x = 0, y = 0;
        Project(point, x, y);
        return HasColourNear(image, x, y, colour);
    }
    static int CountColour(const CSurface& image, const float colour[4])
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) count += HasColourNear(image, x, y, colour, 0);
        }
        return count;
    }
    static bool IsEmpty(const CSurface& image)
    {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (image.GetPixelAddress(x, y)[3] != 0) return false;
            }
        }
        return true;
    }

    bullet::CBullet world;
    CPolyRigidBody physics{world};
    graph::CRenderTarget target{&Graph()};
    CRenderParam render;
    SPolyDrawPass pass;

private:
    float m_centre[2] = {0, 0};
    float m_half = 1.0f;
};

// Points along a segment, away from its ends where other lines meet it.
std::vector<SVector3> Inner(const SVector3& a, const SVector3& b)
{
    std::vector<SVector3> points;
    for (float t : {0.25f, 0.5f, 0.75f}) points.push_back(a + (b - a) * t);
    return points;
}

TEST_F(PolyDebugViewsTest, BoneLinesRunToEachVisibleBoneTailAndFollowThePose)
{
    CPolyObject model;
    ASSERT_TRUE(LoadDebugModel(model)) << model.GetErrorText();
    ASSERT_NE(model.GetDebugViews().GetBoneObject(), nullptr);
    // Root to head (its tail bone) and head to its tail offset; "hidden" is not visible and
    // "stub" has no tail.
    EXPECT_EQ(model.GetDebugViews().GetBoneObject()->GetLineCount(), 2u);
    pass.debugViews.isBoneViewOn = true;
    LookAt(0.0f, 0.8f, 0.9f);

    const SVector3 root{0, 0, 0}, head{0, 10 * kScale, 0}, tail{10 * kScale, 10 * kScale, 0};
    CSurfacePtr image = Render(model);
    for (const SVector3& point : Inner(root, head)) {
        EXPECT_TRUE(HasColourAt(*image, point, CBoneObject::kColour)) << point.y;
    }
    for (const SVector3& point : Inner(head, tail)) {
        EXPECT_TRUE(HasColourAt(*image, point, CBoneObject::kColour)) << point.x;
    }
    // Nothing along the hidden bone.
    for (const SVector3& point :
         Inner({-5 * kScale, 5 * kScale, 0}, {-5 * kScale, 10 * kScale, 0})) {
        EXPECT_FALSE(HasColourAt(*image, point, CBoneObject::kColour)) << point.y;
    }

    // The head turned half a turn about z: its tail offset turns with it, to the left.
    CPolyBone& headBone = model.GetSkeleton().GetBone(1);
    headBone.localRotation = geometry::RotationAxis({0, 0, 1}, std::numbers::pi_v<float>);
    headBone.isPoseLocked = 1;
    ASSERT_TRUE(Step(model));
    image = Render(model);
    const SVector3 turnedTail{-10 * kScale, 10 * kScale, 0};
    for (const SVector3& point : Inner(head, turnedTail)) {
        EXPECT_TRUE(HasColourAt(*image, point, CBoneObject::kColour)) << point.x;
    }
    for (const SVector3& point : Inner(head, tail)) {
        EXPECT_FALSE(HasColourAt(*image, point, CBoneObject::kColour)) << point.x;
    }
    EXPECT_TRUE(HasColourAt(*image, (root + head) * 0.5f, CBoneObject::kColour));
}

// Only the translucent colour pass draws the views that are switched on; every other pass,
// and a pass with every switch off, leaves the target as the model alone leaves it (empty,
// since its one triangle is out of view).
TEST_F(PolyDebugViewsTest, OnlySwitchedOnViewsDrawAndOnlyInTheTranslucentColourPass)
{
    CPolyObject model;
    ASSERT_TRUE(LoadDebugModel(model)) << model.GetErrorText();
    EXPECT_TRUE(IsEmpty(*Render(model)));

    struct SCase {
        const char* name;
        SDebugViewSwitches views;
        EPolyPass pass;
        uint8_t waterPass;
        bool isDrawn;
    };
    const SCase cases[] = {
        {"bones", {true, false, false, false}, EPolyPass::Colour, 0, true},
        {"bodies", {false, true, false, false}, EPolyPass::Colour, 0, true},
        {"joints", {false, false, true, false}, EPolyPass::Colour, 0, true},
        {"marker", {false, false, false, true}, EPolyPass::Colour, 0, true},
        {"shadow pass", {true, true, true, true}, EPolyPass::Shadow, 0, false},
        {"normal-depth pass", {true, true, true, true}, EPolyPass::NormalDepth, 0, false},
        {"water pass", {true, true, true, true}, EPolyPass::Colour, 1, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        pass.debugViews = c.views;
        pass.pass = c.pass;
        render.waterPass = c.waterPass;
        CSurfacePtr image = Render(model);
        EXPECT_EQ(!IsEmpty(*image), c.isDrawn);
    }
    // The opaque colour pass alone draws none of them.
    pass.debugViews = {true, true, true, true};
    pass.pass = EPolyPass::Colour;
    render.waterPass = 0;
    pass.translucent = 0;
    ASSERT_TRUE(target.Begin() && target.Clear(0, 0, 0, 0));
    EXPECT_TRUE(model.Draw(pass, Graph()));
    ASSERT_TRUE(target.End());
    CSurfacePtr image(new CSurface);
    image->Create(kSize, kSize, 32);
    ASSERT_TRUE(target.ReadBack(*image));
    EXPECT_TRUE(IsEmpty(*image));
}

// The sphere's outline (three great circles of radius 2) in the colour of a bone-following
// body, the box's edges in the colour of a simulated one, both where the bodies rest; the
// joint's box of 1 cm at the joint.
TEST_F(PolyDebugViewsTest, BodyOutlinesAndJointBoxesSitWhereThePhysicsHasThem)
{
    CPolyObject model;
    ASSERT_TRUE(LoadDebugModel(model)) << model.GetErrorText();
    ASSERT_EQ(model.GetDebugViews().GetRigidObjects().size(), 2u);
    pass.debugViews.isRigidBodyViewOn = true;
    CSurfacePtr image = Render(model);
    const float* follows = CRigidObject::kModeColours[0];
    const float* simulated = CRigidObject::kModeColours[1];
    const SVector3 ball{0, 10 * kScale, 0}, block{10 * kScale, 10 * kScale, 0};
    const float r = 2 * kScale;
    for (float angle : {0.3f, 1.2f, 2.0f, 4.0f, 5.5f}) {
        const SVector3 onCircle = ball + SVector3{std::cos(angle), std::sin(angle), 0} * r;
        EXPECT_TRUE(HasColourAt(*image, onCircle, follows)) << angle;
    }
    EXPECT_FALSE(HasColourAt(*image, ball + SVector3{r * 0.5f, r * 0.3f, 0}, follows));
    // Seen along z the box shows its outline: x ± 1, y ± 2.
    const SVector3 corners[] = {
        block + SVector3{-1, -2, 0} * kScale, block + SVector3{1, -2, 0} * kScale,
        block + SVector3{1, 2, 0} * kScale, block + SVector3{-1, 2, 0} * kScale};
    for (int side = 0; side < 4; ++side) {
        const SVector3 middle = (corners[side] + corners[(side + 1) % 4]) * 0.5f;
        EXPECT_TRUE(HasColourAt(*image, middle, simulated)) << side;
    }
    EXPECT_FALSE(HasColourAt(*image, block, simulated));

    // Placed elsewhere, the bodies move along.
    SMatrix4 placement;
    placement.SetTranslation({0.2f, 0.1f, 0});
    model.SetPlacement(placement);
    ASSERT_TRUE(Step(model));
    image = Render(model);
    EXPECT_TRUE(HasColourAt(*image, ball + SVector3{0.2f, 0.1f + r, 0}, follows));
    EXPECT_FALSE(HasColourAt(*image, ball + SVector3{0, r, 0}, follows));

    // The joint box, seen up close: 1 cm square at (5, 10) plus the placement.
    pass.debugViews = {false, false, true, false};
    const SVector3 joint{5 * kScale + 0.2f, 10 * kScale + 0.1f, 0};
    LookAt(joint.x, joint.y, 0.05f);
    image = Render(model);
    const int covered = CountColour(*image, CJointDebugView::kColour);
    const float side = 0.01f * PixelsPerMetre();
    EXPECT_NEAR(covered, side * side, 2 * side + 2);
    EXPECT_TRUE(HasColourAt(*image, joint, CJointDebugView::kColour));
}

// The marker: a sphere of 3 cm at the head bone ("頭"), yellow at half transparency over the
// cleared target; seen up close its disc has the area of the circle, less what eight
// segments cut off.
TEST_F(PolyDebugViewsTest, MarkerSphereSitsAtTheHeadWithItsRadius)
{
    CPolyObject model;
    ASSERT_TRUE(LoadDebugModel(model)) << model.GetErrorText();
    ASSERT_NE(model.GetDebugViews().GetMarker(), nullptr);
    pass.debugViews.isMarkerOn = true;
    const SVector3 head{0, 10 * kScale, 0};
    LookAt(head.x, head.y, 0.1f);
    CSurfacePtr image = Render(model);
    const float blended[4] = {0.5f, 0.45f, 0.05f, 0.5f};  // half of (1, 0.9, 0.1) over black
    EXPECT_TRUE(HasColourAt(*image, head, blended));
    const float radius = CPolyDebugViews::kMarkerRadius * PixelsPerMetre();
    const float circle = std::numbers::pi_v<float> * radius * radius;
    const int covered = CountColour(*image, blended);
    EXPECT_GT(covered, 0.85f * circle);
    EXPECT_LT(covered, 1.02f * circle);
}

// Without a skeleton (a field) nothing of the views exists, and with every view switched on
// the model draws exactly as with none. A skeleton without physics has bones and the marker
// but no bodies or joints.
TEST_F(PolyDebugViewsTest, AModelWithoutBonesOrBodiesDrawsAsWithTheViewsOff)
{
    CPolyObject field;
    ASSERT_TRUE(LoadDebugModel(field, false)) << field.GetErrorText();
    LookAt(-7.8f, 0.0f, 0.3f);  // the model's one triangle
    const CSurfacePtr plain = Render(field);
    ASSERT_FALSE(IsEmpty(*plain));
    EXPECT_EQ(field.GetDebugViews().GetBoneObject()->GetLineCount(), 0u);
    EXPECT_TRUE(field.GetDebugViews().GetRigidObjects().empty());
    EXPECT_EQ(field.GetDebugViews().GetMarker(), nullptr);
    pass.debugViews = {true, true, true, true};
    const CSurfacePtr withViews = Render(field);
    for (int y = 0; y < kSize; ++y) {
        ASSERT_EQ(
            std::memcmp(plain->GetPixelAddress(0, y), withViews->GetPixelAddress(0, y), kSize * 4),
            0)
            << "row " << y;
    }

    CPolyObject noPhysics;
    std::vector<uint8_t> bytes = BuildDebugModel();
    folder.WriteFile("bodies.pmx", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(LoadCharacter(noPhysics, folder.Internal("bodies.pmx")));
    ASSERT_TRUE(Step(noPhysics));
    EXPECT_EQ(noPhysics.GetDebugViews().GetBoneObject()->GetLineCount(), 2u);
    EXPECT_TRUE(noPhysics.GetDebugViews().GetRigidObjects().empty());
    EXPECT_EQ(noPhysics.GetDebugViews().GetJointView(), nullptr);
    EXPECT_NE(noPhysics.GetDebugViews().GetMarker(), nullptr);
    Render(noPhysics);
}

// Each shape's outline lies on the shape's surface and reaches its extent on every axis:
// a sphere of radius x, a box of half extents x, y, z, a capsule of radius x whose straight
// part is y long along the y axis.
TEST(RigidObjectTest, OutlinesLieOnTheirShapesAndReachTheirExtents)
{
    struct SCase {
        uint8_t shape;
        SVector3 size;
        SVector3 extent;
    };
    const SCase cases[] = {
        {0, {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}},
        {1, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
        {2, {0.1f, 0.4f, 0}, {0.1f, 0.3f, 0.1f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const std::vector<SVector3> points = CRigidObject::MakeOutline({c.shape, c.size, 0});
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.size() % 2, 0u);
        SVector3 reach{};
        for (const SVector3& p : points) {
            reach = {std::max(reach.x, std::abs(p.x)), std::max(reach.y, std::abs(p.y)),
                     std::max(reach.z, std::abs(p.z))};
            float surface = 0;  // 0 on the surface
            if (c.shape == 0) surface = geometry::Length(p) - c.size.x;
            if (c.shape == 1) {
                const SVector3 d{std::abs(p.x) - c.size.x, std::abs(p.y) - c.size.y,
                                 std::abs(p.z) - c.size.z};
                // On an edge: two of the three distances are zero, none positive.
                const int onFaces =
                    (std::abs(d.x) < 1e-6f) + (std::abs(d.y) < 1e-6f) + (std::abs(d.z) < 1e-6f);
                surface = onFaces >= 2 && d.x <= 1e-6f && d.y <= 1e-6f && d.z <= 1e-6f ? 0 : 1;
            }
            if (c.shape == 2) {
                const float half = c.size.y / 2;
                const float axisY = std::clamp(p.y, -half, half);
                surface = geometry::Length(p - SVector3{0, axisY, 0}) - c.size.x;
            }
            EXPECT_NEAR(surface, 0.0f, 1e-5f) << p.x << ", " << p.y << ", " << p.z;
        }
        EXPECT_NEAR(reach.x, c.extent.x, 1e-5f);
        EXPECT_NEAR(reach.y, c.extent.y, 1e-5f);
        EXPECT_NEAR(reach.z, c.extent.z, 1e-5f);
    }
    EXPECT_TRUE(CRigidObject::MakeOutline({3, {1, 1, 1}, 0}).empty());
}

}  // namespace
