#include "vivehand/HandView.h"

#include "vivehand/ViveHand.h"

#include "GLFixture.h"
#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <array>

#include <unistd.h>

using handobject::CHandView;
using geometry::SVector3;

namespace {

class CHandViewTest : public test::CGLFixture {};

void ExpectNear(const SVector3& actual, const SVector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// The model the build generates: a skinned hand on the 21 joints, loaded as the right hand and
// mirrored as the left.
TEST_F(CHandViewTest, TheGeneratedHandLoadsAsRightAndMirroredLeft)
{
    CHandView view;
    ASSERT_TRUE(view.Create(false, Graph())) << view.GetErrorText();
    const CPolyObject& right = view.GetModel(CHandView::kRight);
    const CPolyObject& left = view.GetModel(CHandView::kLeft);
    ASSERT_EQ(right.GetSkeleton().GetBoneCount(), 21u);
    ASSERT_EQ(left.GetSkeleton().GetBoneCount(), 21u);
    EXPECT_EQ(right.GetSkeleton().GetBone(0).name, "Wrist");
    // a refined surface, far more than the cage's few hundred corners
    EXPECT_GT(right.GetVertexBuffer().GetVertexCount(), 1000u);
    for (size_t b = 0; b < 21; ++b) {
        const SVector3& r = right.GetSkeleton().GetBone(b).bindPosition;
        const SVector3& l = left.GetSkeleton().GetBone(b).bindPosition;
        ExpectNear(l, {-r.x, r.y, r.z}, 1e-6f);
    }
    // the right thumb's tip lies on the other side of the middle finger from the little finger's
    const float thumb = right.GetSkeleton().GetBone(4).bindPosition.x;
    const float middle = right.GetSkeleton().GetBone(12).bindPosition.x;
    const float little = right.GetSkeleton().GetBone(20).bindPosition.x;
    EXPECT_LT((thumb - middle) * (little - middle), 0.0f);
}

TEST_F(CHandViewTest, AMissingModelFailsWithAReason)
{
    CHandView view;
    ASSERT_EQ(chdir("/"), 0);
    bool created = view.Create(false, Graph());
    ASSERT_EQ(chdir(ORRIMO_BUILD_FOLDER), 0);
    EXPECT_FALSE(created);
    EXPECT_FALSE(view.IsCreated());
    EXPECT_NE(view.GetErrorText().find("RightHand.qxr"), std::string::npos);
}

// A tracked right hand turned a quarter about the vertical and moved: its model is placed on
// the wrist and turned with it; the left hand, not tracked, is not shown.
TEST_F(CHandViewTest, ATrackedHandPlacesItsModelOnItsJoints)
{
    CHandView view;
    ASSERT_TRUE(view.Create(false, Graph())) << view.GetErrorText();
    const CPolyObject& right = view.GetModel(CHandView::kRight);
    const SVector3 offset{0.3f, 1.2f, -0.4f};
    // a quarter turn about +y: (x, y, z) → (z, y, −x)
    auto turn = [&](const SVector3& p) { return SVector3{p.z, p.y, -p.x} + offset; };

    test::CScriptedRuntime runtime;
    vivehand::CViveHand hands(runtime);
    ASSERT_TRUE(hands.Start());
    vivehand::SGestureResult result;
    result.isLeft = false;
    for (int j = 0; j < vivehand::kJointCount; ++j) {
        result.points[j] = turn(right.GetSkeleton().GetBone(j).bindPosition);
    }
    runtime.results = {result};
    runtime.frameIndex = 1;
    ASSERT_TRUE(hands.Poll());
    view.Update(hands);

    EXPECT_TRUE(view.IsVisible(CHandView::kRight));
    EXPECT_FALSE(view.IsVisible(CHandView::kLeft));
    const geometry::SMatrix4& placement = right.GetPlacement();
    for (int j : {0, 12, 20}) {
        const SVector3 model = right.GetSkeleton().GetBone(j).bindPosition;
        // the palm's frame is squared up from the joints, so a finger may sit a little apart
        ExpectNear(geometry::TransformCoord(model, placement), turn(model), j == 0 ? 1e-5f : 0.02f);
    }
}

// The index finger bent down a quarter turn at its root: the model's index joints follow the
// tracked ones, the middle finger stays straight.
TEST_F(CHandViewTest, TheModelsFingersBendAlongTheTrackedJoints)
{
    CHandView view;
    ASSERT_TRUE(view.Create(false, Graph())) << view.GetErrorText();
    CPolyObject& right = const_cast<CPolyObject&>(view.GetModel(CHandView::kRight));
    std::array<SVector3, vivehand::kJointCount> points;
    for (int j = 0; j < vivehand::kJointCount; ++j) {
        points[j] = right.GetSkeleton().GetBone(j).bindPosition;
    }
    // joints 6 to 8 turned about the index root's x axis: +z goes to −y, towards the palm
    const SVector3 root = points[5];
    for (int j = 6; j <= 8; ++j) {
        const SVector3 d = points[j] - root;
        points[j] = root + SVector3{d.x, -d.z, d.y};
    }
    view.SetHand(CHandView::kRight, &points);
    ASSERT_TRUE(view.IsVisible(CHandView::kRight));
    const auto inScene = [&](int j) {
        return geometry::TransformCoord(right.GetSkeleton().GetBone(j).worldMatrix.GetTranslation(),
                                        right.GetWorldMatrix());
    };
    for (int j : {5, 6, 7, 8, 12}) {
        SCOPED_TRACE(j);
        ExpectNear(inScene(j), points[j], 0.015f);
    }
    view.SetHand(CHandView::kRight, nullptr);
    EXPECT_FALSE(view.IsVisible(CHandView::kRight));
}
