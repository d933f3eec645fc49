/*
 * Builds a demo character's skinned surfaces from the skeleton's joint positions and passes each
 * to the mesh builder as an SSurface, whose point function maps (s, t) in 0..1 to a position,
 * texture coordinates and bone weights. Most parts are tubes, made from rings that each carry a
 * centre, a front radius, a side radius, a v coordinate and a skin. The others are ellipsoids,
 * made from a centre and three axes. Build adds the head, hair, torso and skirt, then the arm,
 * hand and leg for side 1 and after that for side -1. The skeleton must already hold every named
 * bone, since each part reads its positions.
 */
#include "DemoBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using geometry::SVector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The character faces -Z. Tubes use this to orient their cross-sections, and the palm uses it as
// its front axis.
const SVector3 kFront{0.0f, 0.0f, -1.0f};

// The point at height y of a polyline that runs downwards through `points`.
SVector3 AtHeight(const std::vector<SVector3>& points, float y)
{
    // Takes the first segment whose y span holds y and interpolates along it. Example: a at y 9, b
    // at y 5 and y 8 give t 0.25, a quarter of the way to b.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const SVector3& a = points[i];
        const SVector3& b = points[i + 1];
        if (y <= a.y && y >= b.y) {
            float t = (a.y - y) / (a.y - b.y);
            return a + (b - a) * t;
        }
    }
    // Heights outside the polyline clamp: above the top gives the first point, below the bottom
    // gives the last.
    return y > points.front().y ? points.front() : points.back();
}

}  // namespace

CDemoBody::CDemoBody(const CDemoSkeleton& skeleton, CMeshBuilder& builder)
    : m_skeleton(skeleton), m_builder(builder)
{
}

// Each Add call appends a surface to the builder, so surfaces arrive in this order, with all side
// 1 limbs before side -1.
void CDemoBody::Build()
{
    AddHead();
    AddHair();
    AddTorso();
    AddSkirt();
    for (int side : {1, -1}) {
        AddArm(side);
        AddHand(side);
        AddLeg(side);
    }
}

// Solves the head ellipsoid for the front (-Z) depth at (x, y), then pushes the point out by lift
// along the ellipsoid's gradient normal. x is not offset by the centre's x, so the head is taken
// as centred on x = 0. Points outside the outline clamp depth to 0 and sit in the centre's z
// plane.
SVector3 CDemoBody::OnFace(float x, float y, float lift)
{
    const SVector3& c = kHeadCentre;
    const SVector3& r = kHeadRadii;
    float dx = x / r.x;
    float dy = (y - c.y) / r.y;
    float depth = std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
    SVector3 point{x, y, c.z - r.z * depth};
    SVector3 normal = geometry::Normalize(
        SVector3{x / (r.x * r.x), (y - c.y) / (r.y * r.y), (point.z - c.z) / (r.z * r.z)});
    return point + normal * lift;
}

// A single-bone skin: the second index is -1 and the full weight 1 goes to the named bone.
SSkin CDemoBody::Bone(std::string_view name) const
{
    return {m_skeleton.Find(name), -1, 1.0f};
}

// firstWeight is the weight of the first named bone.
SSkin CDemoBody::Blend(std::string_view first, std::string_view second, float firstWeight) const
{
    return {m_skeleton.Find(first), m_skeleton.Find(second), firstWeight};
}

// rows is one less than the ring count, so t = k / rows names ring k. Between rings the point
// function rounds to the nearest ring and does not interpolate. A ring of radius 0 closes the
// tube's end, as at fingertips, the tail tip and the torso bottom.
void CDemoBody::AddTube(EDemoPart part, const std::vector<SRing>& rings, int columns)
{
    SSurface surface;
    surface.material = part;
    surface.cell = CDemoTexture::GetCell(part);
    surface.columns = columns;
    surface.rows = static_cast<int>(rings.size()) - 1;
    surface.isWrapped = true;
    surface.point = [rings](float s, float t) {
        size_t last = rings.size() - 1;
        size_t i = std::min(last, static_cast<size_t>(std::lround(t * static_cast<float>(last))));
        const SRing& ring = rings[i];
        // The tube's direction at a ring comes from its two neighbours' centres, or from the one
        // neighbour at either end.
        SVector3 along = rings[std::min(last, i + 1)].centre - rings[i == 0 ? 0 : i - 1].centre;
        along = geometry::Normalize(along);
        // Front is used as the reference unless the tube runs within about 25° of it, where +Y is
        // used instead. The reference is then made perpendicular to the direction. Example: a tube
        // along +Y gives across (0, 0, -1) and sideways (-1, 0, 0). At s = 0 the point then sits
        // at +Z, behind the centre.
        SVector3 hint =
            std::abs(geometry::Dot(along, kFront)) > 0.9f ? SVector3{0.0f, 1.0f, 0.0f} : kFront;
        SVector3 across = geometry::Normalize(hint - along * geometry::Dot(hint, along));
        SVector3 sideways = geometry::Cross(along, across);
        // s = 0 lies at the back, so that the texture's seam is out of sight.
        float angle = kPi + 2.0f * kPi * s;
        SSurfacePoint point;
        point.position = ring.centre + across * (std::cos(angle) * ring.frontRadius) +
                         sideways * (std::sin(angle) * ring.sideRadius);
        point.u = s;
        point.v = ring.v;
        point.skin = ring.skin;
        return point;
    };
    m_builder.Add(surface);
}

// axes[0] is the side axis, axes[1] the pole and axes[2] the front. t = 0 is the top pole and t =
// 1 the bottom pole. As with tubes, s = 0 lies on the -front side. floor lifts any point below
// that height up to it, which flattens the shoe soles.
void CDemoBody::AddEllipsoid(EDemoPart part, const SVector3& centre, const SVector3 axes[3],
                             const SSkin& skin, int columns, int rows, float floor)
{
    SSurface surface;
    surface.material = part;
    surface.cell = CDemoTexture::GetCell(part);
    surface.columns = columns;
    surface.rows = rows;
    surface.isWrapped = true;
    const SVector3 side = axes[0];
    const SVector3 pole = axes[1];
    const SVector3 front = axes[2];
    surface.point = [=](float s, float t) {
        float theta = kPi * t;
        float phi = kPi + 2.0f * kPi * s;
        SSurfacePoint point;
        point.position = centre + pole * std::cos(theta) +
                         (front * std::cos(phi) + side * std::sin(phi)) * std::sin(theta);
        point.position.y = std::max(point.position.y, floor);
        point.u = s;
        point.v = t;
        point.skin = skin;
        return point;
    };
    m_builder.Add(surface);
}

void CDemoBody::AddHead()
{
    // The third axis has a negative z so that the ellipsoid's front faces -Z. The neck rings then
    // blend the chest, neck and head bones.
    const SVector3 axes[3] = {
        {kHeadRadii.x, 0.0f, 0.0f}, {0.0f, kHeadRadii.y, 0.0f}, {0.0f, 0.0f, -kHeadRadii.z}};
    AddEllipsoid(DEMO_PART_SKIN, kHeadCentre, axes, Bone("頭"), 28, 18);
    std::vector<SRing> neck = {
        {{0.0f, 14.1f, 0.05f}, 0.50f, 0.55f, 0.0f, Blend("上半身2", "首", 0.5f)},
        {{0.0f, 14.6f, 0.05f}, 0.42f, 0.46f, 0.5f, Bone("首")},
        {{0.0f, 15.4f, 0.10f}, 0.42f, 0.46f, 1.0f, Blend("頭", "首", 0.6f)},
    };
    AddTube(DEMO_PART_SKIN, neck, 14);
}

void CDemoBody::AddHair()
{
    SSurface cap;
    cap.material = DEMO_PART_HAIR;
    cap.cell = CDemoTexture::GetCell(DEMO_PART_HAIR);
    cap.columns = 48;
    cap.rows = 12;
    cap.isWrapped = true;
    const SSkin head = Bone("頭");
    // The cap is a sphere slightly larger than the head and shifted up and back. Its latitude only
    // runs to reach at t = 1. At the back (s = 0, phi = π), reach is 1.05 + 1.3 = 2.35 rad, down
    // to the neck. At the front (s = 0.5), it is 1.05 plus up to 0.16, where cos(22·phi) cuts the
    // fringe's points and frontness fades them out round the sides.
    cap.point = [head](float s, float t) {
        const SVector3 centre = kHeadCentre + SVector3{0.0f, 0.08f, 0.06f};
        const SVector3 radii{kHeadRadii.x + 0.17f, kHeadRadii.y + 0.15f, kHeadRadii.z + 0.17f};
        // phi = 0 faces forward; the hair reaches the brows in front and the neck behind,
        // with a fringe cut into points over the forehead.
        float phi = kPi + 2.0f * kPi * s;
        float frontness = std::max(0.0f, std::cos(phi));
        float reach = 1.05f + 1.3f * (1.0f - std::cos(phi)) * 0.5f +
                      0.16f * frontness * (0.5f + 0.5f * std::cos(phi * 22.0f));
        float theta = reach * t;
        SSurfacePoint point;
        point.position =
            centre + SVector3{0.0f, radii.y * std::cos(theta), 0.0f} +
            SVector3{radii.x * std::sin(phi), 0.0f, -radii.z * std::cos(phi)} * std::sin(theta);
        point.u = s;
        point.v = t;
        point.skin = head;
        return point;
    };
    m_builder.Add(cap);
    // One twin tail is built for each hair chain of the skeleton.
    for (size_t chain = 0; chain < m_skeleton.GetHairChains().size(); ++chain) AddTwinTail(chain);
}

void CDemoBody::AddTwinTail(size_t chainIndex)
{
    const std::vector<int32_t>& chain = m_skeleton.GetHairChains()[chainIndex];
    // The joints are each chain bone's position plus the tail of the last bone, which is one more
    // point than there are bones.
    std::vector<SVector3> joints;
    for (int32_t bone : chain) joints.push_back(m_skeleton.GetPosition(bone));
    joints.push_back(m_skeleton.GetTailPosition(chain.back()));
    auto bone = [&](size_t k) { return m_skeleton.GetBones()[static_cast<size_t>(chain[k])].name; };

    // Radius along the tail at each joint and half-way to the next.
    const float jointRadii[] = {0.30f, 0.85f, 0.78f, 0.55f, 0.0f};
    const float middleRadii[] = {0.72f, 0.85f, 0.68f, 0.36f};
    // Each segment adds a ring at its joint and one half-way to the next joint, and the tip ring
    // closes the tube. Example: 4 bones give 9 rings with v 0, 0.125, … 1. Interior joints blend
    // the two bones 50/50, midpoints follow their segment's bone only, and front radii are 0.85 of
    // the side radii. The min() keeps the radius tables in range for longer chains.
    std::vector<SRing> rings;
    const size_t segments = chain.size();
    for (size_t k = 0; k <= segments; ++k) {
        float v = static_cast<float>(k) / static_cast<float>(segments);
        SSkin skin = k == 0          ? Bone(bone(0))
                     : k == segments ? Bone(bone(segments - 1))
                                     : Blend(bone(k - 1), bone(k), 0.5f);
        float radius = jointRadii[std::min<size_t>(k, 4)];
        if (k == segments) radius = 0.0f;
        rings.push_back({joints[k], radius * 0.85f, radius, v, skin});
        if (k == segments) break;
        rings.push_back({(joints[k] + joints[k + 1]) * 0.5f,
                         middleRadii[std::min<size_t>(k, 3)] * 0.85f,
                         middleRadii[std::min<size_t>(k, 3)],
                         v + 0.5f / static_cast<float>(segments), Bone(bone(k))});
    }
    AddTube(DEMO_PART_HAIR, rings, 14);

    // A bow where the tail is tied.
    const SVector3 tie = joints[0];
    // The two bow lobes sit 0.42 either side of the tie in z, 0.1 above it, and follow the head
    // bone.
    for (float lobe : {-1.0f, 1.0f}) {
        const SVector3 axes[3] = {{0.22f, 0.0f, 0.0f}, {0.0f, 0.34f, 0.0f}, {0.0f, 0.0f, -0.42f}};
        AddEllipsoid(DEMO_PART_RIBBON, tie + SVector3{0.0f, 0.1f, 0.42f * lobe}, axes, Bone("頭"),
                     12, 8);
    }
}

void CDemoBody::AddTorso()
{
    struct SLevel {
        float y;
        float front;
        float side;
        SSkin skin;
    };
    // Levels run from the neck down to a zero-radius ring at 8.55 that closes the bottom. Bone
    // weights move from the neck through both upper-body bones to the lower body.
    const SLevel levels[] = {
        {14.45f, 0.42f, 0.50f, Blend("首", "上半身2", 0.5f)},
        {14.2f, 0.62f, 0.95f, Blend("上半身2", "首", 0.7f)},
        {13.9f, 0.88f, 1.38f, Bone("上半身2")},
        {13.3f, 1.05f, 1.45f, Bone("上半身2")},
        {12.6f, 1.08f, 1.40f, Bone("上半身2")},
        {11.9f, 0.95f, 1.28f, Blend("上半身", "上半身2", 0.5f)},
        {11.2f, 0.86f, 1.16f, Bone("上半身")},
        {10.5f, 0.88f, 1.18f, Blend("上半身", "下半身", 0.7f)},
        {9.9f, 0.98f, 1.32f, Blend("下半身", "上半身", 0.7f)},
        {9.3f, 1.05f, 1.42f, Bone("下半身")},
        {8.7f, 0.90f, 1.20f, Bone("下半身")},
        {8.55f, 0.0f, 0.0f, Bone("下半身")},
    };
    std::vector<SRing> rings;
    const float top = levels[0].y;
    const float bottom = levels[std::size(levels) - 1].y;
    for (const SLevel& level : levels) {
        // v is the fraction of the torso's height from the top. Example: y 11.2 gives (14.45 −
        // 11.2) / 5.9 ≈ 0.55.
        float v = (top - level.y) / (top - bottom);
        rings.push_back({{0.0f, level.y, 0.0f}, level.front, level.side, v, level.skin});
    }
    AddTube(DEMO_PART_DRESS, rings, 28);
}

void CDemoBody::AddSkirt()
{
    const auto& chains = m_skeleton.GetSkirtChains();
    const int chainCount = static_cast<int>(chains.size());
    const int levels = CDemoSkeleton::kSkirtChainLength + 1;  // bone joints and the tail ring
    constexpr int kColumnsPerChain = 4;

    // Points of every chain from its root to its tail.
    std::vector<std::vector<SVector3>> points;
    for (const std::vector<int32_t>& chain : chains) {
        std::vector<SVector3> line;
        for (int32_t bone : chain) line.push_back(m_skeleton.GetPosition(bone));
        line.push_back(m_skeleton.GetTailPosition(chain.back()));
        points.push_back(line);
    }
    const int32_t lower = m_skeleton.Find("下半身");

    SSurface skirt;
    skirt.material = DEMO_PART_SKIRT;
    skirt.cell = CDemoTexture::GetCell(DEMO_PART_SKIRT);
    skirt.columns = chainCount * kColumnsPerChain;
    // rows equals the number of chain points, so t takes one more row than there are points. Row 0
    // is the waist band and rows 1 onwards are the chain points from root to tail.
    skirt.rows = levels;  // a waist band row above the chain roots
    skirt.isWrapped = true;
    skirt.point = [=](float s, float t) {
        // The chains sit half a step after each whole multiple of the chain angle.
        float position = s * static_cast<float>(chainCount) - 0.5f;
        int first = static_cast<int>(std::floor(position));
        float blend = position - static_cast<float>(first);
        int a = (first % chainCount + chainCount) % chainCount;
        int b = (a + 1) % chainCount;
        int row =
            std::clamp(static_cast<int>(std::lround(t * static_cast<float>(levels))), 0, levels);
        float angle = 2.0f * kPi * s;
        SVector3 outward{std::sin(angle), 0.0f, -std::cos(angle)};
        SSurfacePoint point;
        point.u = s;
        point.v = t;
        // The waist band is a fixed ellipse at y 10.35, squashed to 0.85 in depth and bound wholly
        // to the lower body.
        if (row == 0) {
            point.position = outward * 1.25f;
            point.position.z *= 0.85f;
            point.position.y = 10.35f;
            point.skin = {lower, -1, 1.0f};
            return point;
        }
        int level = row - 1;
        SVector3 pa = points[static_cast<size_t>(a)][static_cast<size_t>(level)];
        SVector3 pb = points[static_cast<size_t>(b)][static_cast<size_t>(level)];
        // Round between the chains: the radius of the level along this point's own direction.
        float radius = std::hypot(pa.x, pa.z);
        point.position = outward * radius;
        point.position.y = pa.y + (pb.y - pa.y) * blend;
        // The chain roots stay on the lower body. A deeper point lies at the tail of bone level −
        // 1 of each chain and is weighted 1 − blend to chain a's bone.
        if (level == 0) {
            point.skin = {lower, -1, 1.0f};
        } else {
            size_t boneLevel = static_cast<size_t>(level - 1);
            point.skin = {chains[static_cast<size_t>(a)][boneLevel],
                          chains[static_cast<size_t>(b)][boneLevel], 1.0f - blend};
        }
        return point;
    };
    m_builder.Add(skirt);
}

void CDemoBody::AddArm(int side)
{
    const std::string s = CDemoSkeleton::SideName(side);
    const SVector3 arm = m_skeleton.GetPosition(s + "腕");
    const SVector3 twist = m_skeleton.GetPosition(s + "腕捩");
    const SVector3 elbow = m_skeleton.GetPosition(s + "ひじ");
    const SVector3 handTwist = m_skeleton.GetPosition(s + "手捩");
    const SVector3 wrist = m_skeleton.GetPosition(s + "手首");
    const SVector3 d = geometry::Normalize(elbow - arm);
    // The tube starts 0.35 before the shoulder joint and ends 0.2 past the wrist. The length adds
    // those 0.55 to the shoulder–wrist distance, so v is about 0 at the first ring and 1 at the
    // last on a straight arm.
    const float length = geometry::Distance(arm, wrist) + 0.55f;
    auto ring = [&](const SVector3& centre, float radius, const SSkin& skin) {
        float v = geometry::Distance(centre, arm - d * 0.35f) / length;
        return SRing{centre, radius, radius, v, skin};
    };
    // Ring centres mix offsets along the upper-arm direction d with the actual twist, elbow and
    // wrist joint positions. Radii taper from 0.50 to 0.22.
    std::vector<SRing> rings = {
        ring(arm - d * 0.35f, 0.50f, Blend(s + "腕", s + "肩", 0.6f)),
        ring(arm, 0.50f, Bone(s + "腕")),
        ring(arm + d * 0.9f, 0.46f, Blend(s + "腕", s + "腕捩", 0.6f)),
        ring(twist, 0.43f, Bone(s + "腕捩")),
        ring(elbow - d * 0.3f, 0.39f, Bone(s + "腕捩")),
        ring(elbow, 0.36f, Blend(s + "腕捩", s + "ひじ", 0.5f)),
        ring(elbow + d * 0.5f, 0.36f, Bone(s + "ひじ")),
        ring(handTwist, 0.33f, Blend(s + "ひじ", s + "手捩", 0.3f)),
        ring(wrist - d * 0.3f, 0.28f, Bone(s + "手捩")),
        ring(wrist, 0.25f, Blend(s + "手捩", s + "手首", 0.5f)),
        ring(wrist + d * 0.2f, 0.22f, Bone(s + "手首")),
    };
    AddTube(DEMO_PART_SKIN, rings, 16);

    // A short puffed sleeve over the shoulder.
    std::vector<SRing> sleeve = {
        {arm - d * 0.45f, 0.55f, 0.55f, 0.95f, Blend(s + "腕", "上半身2", 0.5f)},
        {arm, 0.68f, 0.68f, 0.7f, Bone(s + "腕")},
        {arm + d * 0.6f, 0.74f, 0.74f, 0.5f, Bone(s + "腕")},
        {arm + d * 1.1f, 0.62f, 0.62f, 0.3f, Bone(s + "腕")},
        {arm + d * 1.3f, 0.47f, 0.47f, 0.02f, Bone(s + "腕")},
    };
    AddTube(DEMO_PART_DRESS, sleeve, 16);
}

void CDemoBody::AddHand(int side)
{
    const std::string s = CDemoSkeleton::SideName(side);
    const SVector3 wrist = m_skeleton.GetPosition(s + "手首");
    const SVector3 d = geometry::Normalize(m_skeleton.GetPosition(s + "手首") -
                                           m_skeleton.GetPosition(s + "ひじ"));
    // across is d turned 90° in the XY plane. The palm ellipsoid is thin along it, long along the
    // forearm and centred 0.5 past the wrist.
    const SVector3 across{-d.y, d.x, 0.0f};
    const SVector3 palmAxes[3] = {across * 0.2f, d * 0.58f, kFront * 0.42f};
    AddEllipsoid(DEMO_PART_SKIN, wrist + d * 0.5f, palmAxes, Bone(s + "手首"), 12, 8);

    const char* fingers[] = {"人指", "中指", "薬指", "小指", "親指"};
    // The four fingers get three joints and the thumb two, with names built from the side, the
    // finger and a full-width digit. Each tube has a ring 0.15 behind the root, one per joint, one
    // 0.06 before the tip and a closing zero ring at the tip.
    for (const char* finger : fingers) {
        bool isThumb = std::string_view(finger) == "親指";
        int count = isThumb ? 2 : 3;
        std::vector<std::string> names;
        for (int k = 1; k <= count; ++k) {
            names.push_back(s + finger + (k == 1 ? "１" : k == 2 ? "２" : "３"));
        }
        std::vector<SRing> rings;
        SVector3 root = m_skeleton.GetPosition(names.front());
        SVector3 tip = m_skeleton.GetTailPosition(m_skeleton.Find(names.back()));
        SVector3 first = geometry::Normalize(
            m_skeleton.GetPosition(names.size() > 1 ? names[1] : names[0]) - root);
        rings.push_back({root - first * 0.15f, 0.10f, 0.11f, 0.0f, Bone(names.front())});
        for (size_t k = 0; k < names.size(); ++k) {
            SSkin skin = k == 0 ? Bone(names[0]) : Blend(names[k - 1], names[k], 0.5f);
            // The thumb keeps radius 0.13, while the other fingers taper 0.11, 0.10, 0.09 across
            // their three joints.
            float radius = isThumb ? 0.13f : 0.11f - 0.01f * static_cast<float>(k);
            rings.push_back({m_skeleton.GetPosition(names[k]), radius * 0.9f, radius,
                             0.2f + 0.25f * static_cast<float>(k), skin});
        }
        SVector3 last = geometry::Normalize(tip - m_skeleton.GetPosition(names.back()));
        rings.push_back({tip - last * 0.06f, 0.07f, 0.08f, 0.95f, Bone(names.back())});
        rings.push_back({tip, 0.0f, 0.0f, 1.0f, Bone(names.back())});
        AddTube(DEMO_PART_SKIN, rings, 6);
    }
}

void CDemoBody::AddLeg(int side)
{
    const std::string s = CDemoSkeleton::SideName(side);
    const std::vector<SVector3> line = {m_skeleton.GetPosition(s + "足"),
                                        m_skeleton.GetPosition(s + "ひざ"),
                                        m_skeleton.GetPosition(s + "足首")};
    // Rings sit at fixed heights on the hip–knee–ankle polyline, so only their x and z follow the
    // bones. Heights below the ankle take the ankle's position.
    auto ring = [&](float y, float radius, const SSkin& skin, float v) {
        return SRing{AtHeight(line, y), radius * 0.95f, radius, v, skin};
    };
    std::vector<SRing> thigh = {
        ring(9.6f, 0.88f, Bone(s + "足"), 0.0f),
        ring(8.4f, 0.82f, Bone(s + "足"), 0.4f),
        ring(7.2f, 0.74f, Bone(s + "足"), 0.8f),
        ring(6.6f, 0.70f, Bone(s + "足"), 1.0f),
    };
    AddTube(DEMO_PART_SKIN, thigh, 20);
    // The sock starts at the thigh's last height, 6.6, with radius 0.72 against the thigh's 0.70,
    // so its top lies just outside the skin.
    std::vector<SRing> sock = {
        ring(6.6f, 0.72f, Bone(s + "足"), 0.0f),
        ring(5.9f, 0.64f, Blend(s + "足", s + "ひざ", 0.7f), 0.12f),
        ring(5.4f, 0.60f, Blend(s + "足", s + "ひざ", 0.5f), 0.22f),
        ring(4.9f, 0.60f, Blend(s + "ひざ", s + "足", 0.7f), 0.32f),
        ring(3.6f, 0.58f, Bone(s + "ひざ"), 0.52f),
        ring(2.4f, 0.45f, Bone(s + "ひざ"), 0.72f),
        ring(1.6f, 0.36f, Blend(s + "ひざ", s + "足首", 0.6f), 0.86f),
        ring(1.1f, 0.34f, Bone(s + "足首"), 0.95f),
        ring(0.9f, 0.20f, Bone(s + "足首"), 1.0f),
    };
    AddTube(DEMO_PART_SOCKS, sock, 20);

    const SVector3 ankle = m_skeleton.GetPosition(s + "足首");
    const SVector3 shoeAxes[3] = {{0.55f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f}, {0.0f, 0.0f, -1.2f}};
    // The shoe is centred 0.4 in front of the ankle (-Z) at height 0.55, and floor 0.02 flattens
    // its sole.
    AddEllipsoid(DEMO_PART_SHOES, {ankle.x, 0.55f, ankle.z - 0.4f}, shoeAxes, Bone(s + "足首"), 16,
                 10, 0.02f);
}
