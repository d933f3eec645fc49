/*
 * Turns the song into a looping VMD motion for the demo skeleton. For each half-beat PoseAt picks
 * a section pose (sway, knee lifts, a full turn, claps, pointing) given as centre offset, body and
 * head angles, arm directions and foot IK offsets, and WriteBones turns the arm directions into
 * bone rotations with FromTo against the skeleton's bind directions. The melody drives vowel morph
 * keys, fixed times drive blinks and a shot table drives the camera; each track's last key repeats
 * its first, so the motion loops.
 */
#include "DemoDance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

using geometry::SQuaternion;
using geometry::SVector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const SVector3 kUp{0.0f, 1.0f, 0.0f};
const SVMDCurve kBoneCurve{40, 10, 88, 117};
const SVMDCurve kCameraCurve{45, 10, 83, 117};
// Indexed by a note's vowel, so note.vowel must be 0 to 4.
const char* const kVowels[5] = {"あ", "い", "う", "え", "お"};

SVector3 Direction(float x, float y, float z)
{
    return geometry::Normalize(SVector3{x, y, z});
}
SVector3 Mirror(const SVector3& v)
{
    return {-v.x, v.y, v.z};
}

// Both arms: the left as given, the right its mirror image.
void SetArms(SVector3 upperArm[2], SVector3 forearm[2], const SVector3& upper, const SVector3& fore)
{
    upperArm[0] = upper;
    forearm[0] = fore;
    upperArm[1] = Mirror(upper);
    forearm[1] = Mirror(fore);
}

SQuaternion Turn(float angle)
{
    return geometry::RotationAxis(kUp, angle);
}

SQuaternion Euler(const SVector3& angles)
{
    return geometry::QuaternionFromEulerXYZ({angles.x, angles.y, angles.z});
}

SVector3 Rotate(const SVector3& v, const SQuaternion& q)
{
    return geometry::TransformNormal(v, geometry::RotationMatrix(q));
}

}  // namespace

CDemoDance::CDemoDance(const CDemoSkeleton& skeleton, const CDemoSong& song)
    : m_skeleton(skeleton), m_song(song)
{
}

void CDemoDance::Write(CVMDWriter& writer) const
{
    WriteBones(writer);
    WriteMouth(writer);
    WriteBlinks(writer);
    WriteCamera(writer);
    std::vector<std::pair<std::string, bool>> ik;
    for (int32_t bone : m_skeleton.GetIKBones()) {
        ik.emplace_back(m_skeleton.GetBones()[static_cast<size_t>(bone)].name, true);
    }
    // One key at frame 0 turns every IK bone of the skeleton on.
    writer.AddDisplayIKKey(0, true, ik);
}

SQuaternion CDemoDance::FromTo(const SVector3& from, const SVector3& to)
{
    SVector3 axis = geometry::Cross(from, to);
    float cosine = std::clamp(geometry::Dot(from, to), -1.0f, 1.0f);
    // Parallel or opposite vectors leave no usable axis, and both get the default quaternion;
    // callers pass unit vectors.
    if (geometry::Length(axis) < 1e-6f) return {};
    axis = geometry::Normalize(axis);
    float angle = std::acos(cosine);
    SQuaternion turn = geometry::RotationAxis(axis, angle);
    // Which sense of turning carries `from` onto `to` depends on the handedness; take the one
    // that does.
    if (geometry::Dot(Rotate(from, turn), to) < cosine + 0.5f * (1.0f - cosine)) {
        // The threshold lies halfway between the cosine and 1: for from (1,0,0) and to (0,1,0) it
        // is 0.5, the right sense reaches a dot of 1 and the wrong one -1, which flips the angle.
        turn = geometry::RotationAxis(axis, -angle);
    }
    return turn;
}

CDemoDance::SPose CDemoDance::Standing() const
{
    SPose pose;
    // The centre sits 0.9 down and the foot offsets move 0.15 along x in opposite senses; index 0
    // is the side SideName(1) names.
    pose.centre = {0.0f, -0.9f, 0.0f};
    SetArms(pose.upperArm, pose.forearm, Direction(0.42f, -0.9f, 0.05f),
            Direction(0.35f, -0.92f, -0.15f));
    pose.foot[0] = {0.15f, 0.0f, 0.0f};
    pose.foot[1] = {-0.15f, 0.0f, 0.0f};
    return pose;
}

CDemoDance::SPose CDemoDance::PoseAt(int halfBeat) const
{
    // Sections by half-beat: 0-31 and 120 onwards sway, 32-63 knee lifts, 64-79 the turn, 80-95
    // claps, 96-119 pointing. Wrapping makes the key WriteBones writes at kHalfBeatCount repeat
    // the pose of half-beat 0.
    int h = halfBeat % CDemoSong::kHalfBeatCount;
    if (h < 32 || h >= 120) return Sway(h);
    if (h < 64) return KneeLifts(h);
    if (h < 80) return Turn(h);
    if (h < 96) return Claps(h);
    return Pointing(h);
}

CDemoDance::SPose CDemoDance::Sway(int h) const
{
    SPose pose = Standing();
    // A sine with a period of 8 half-beats: h = 2 gives 1 and puts the centre 0.5 to the side, and
    // even half-beats dip to -1.2.
    float wave = std::sin(2.0f * kPi * static_cast<float>(h) / 8.0f);
    pose.centre = {0.5f * wave, h % 2 == 0 ? -1.2f : -0.9f, 0.0f};
    pose.upperBody.z = -0.06f * wave;
    pose.head.z = 0.08f * wave;
    pose.upperArm[0] = Direction(0.42f, -0.9f, 0.3f * wave);
    pose.forearm[0] = Direction(0.35f, -0.85f, 0.3f * wave - 0.3f);
    pose.upperArm[1] = Mirror(Direction(0.42f, -0.9f, -0.3f * wave));
    pose.forearm[1] = Mirror(Direction(0.35f, -0.85f, -0.3f * wave - 0.3f));
    return pose;
}

CDemoDance::SPose CDemoDance::KneeLifts(int h) const
{
    SPose pose = Standing();
    int beat = h / 2;
    bool isLifted = h % 2 == 1;
    int side = beat % 2;  // 0: the left knee comes up, 1: the right
    pose.centre = {0.0f, isLifted ? -0.85f : -1.2f, 0.0f};
    if (isLifted) {
        // For example h = 33 is beat 16, side 0, lifted: the centre moves to x -0.45, and foot 0
        // rises 1.3 and moves 0.7 towards -z.
        pose.centre.x = side == 0 ? -0.45f : 0.45f;
        pose.foot[side] = pose.foot[side] + SVector3{0.0f, 1.3f, -0.7f};
        pose.upperBody.x = 0.06f;
    }
    // Both hands wave overhead, out of step with each other.
    const SVector3 upper = Direction(0.55f, 0.8f, -0.1f);
    const SVector3 out = Direction(0.55f, 0.83f, 0.0f);
    const SVector3 in = Direction(-0.1f, 1.0f, 0.0f);
    pose.upperArm[0] = upper;
    pose.upperArm[1] = Mirror(upper);
    pose.forearm[0] = h % 2 == 0 ? out : in;
    pose.forearm[1] = Mirror(h % 2 == 0 ? in : out);
    pose.head.z = side == 0 ? 0.1f : -0.1f;
    return pose;
}

CDemoDance::SPose CDemoDance::Turn(int h) const
{
    SPose pose = Standing();
    // One full circle over the 16 half-beats from 64: h = 68 gives a quarter turn, pi/2.
    pose.turn = 2.0f * kPi * static_cast<float>(h - 64) / 16.0f;
    pose.centre.y = h % 2 == 0 ? -1.15f : -0.9f;
    SetArms(pose.upperArm, pose.forearm, Direction(0.85f, -0.35f, 0.0f),
            Direction(0.8f, -0.2f, -0.3f));
    // The feet step round with the body, one lifted at a time.
    const SQuaternion turn = ::Turn(pose.turn);
    // Each foot offset is turned about the vertical through the origin using its bind position,
    // then stored as an offset again; feet lift at h % 4 of 1 and 3, so never both at once. ::Turn
    // is the free function, which the member Turn hides.
    for (int side = 0; side < 2; ++side) {
        const std::string name = CDemoSkeleton::SideName(side == 0 ? 1 : -1) + "足ＩＫ";
        SVector3 bind = m_skeleton.GetPosition(name);
        SVector3 placed = Rotate(bind + pose.foot[side], turn);
        bool isLifted = h % 4 == (side == 0 ? 1 : 3);
        pose.foot[side] = placed - bind + SVector3{0.0f, isLifted ? 0.6f : 0.0f, 0.0f};
    }
    return pose;
}

CDemoDance::SPose CDemoDance::Claps(int h) const
{
    SPose pose = Standing();
    bool isClap = h % 2 == 0;
    pose.centre.y = isClap ? -1.2f : -0.9f;
    pose.head.x = isClap ? 0.12f : 0.0f;
    // On a clap the forearms point inward (x -0.62, mirrored on the right); between claps they
    // point forward.
    SetArms(pose.upperArm, pose.forearm, Direction(0.25f, -0.55f, -0.8f),
            isClap ? Direction(-0.62f, 0.1f, -0.78f) : Direction(0.15f, 0.1f, -0.98f));
    return pose;
}

CDemoDance::SPose CDemoDance::Pointing(int h) const
{
    SPose pose = Standing();
    float wave = std::sin(2.0f * kPi * static_cast<float>(h) / 8.0f);
    // The raised arm switches every 4 half-beats: h % 8 of 0-3 raises arm 0, 4-7 arm 1, and the
    // head and upper body lean to match.
    int side = h % 8 < 4 ? 0 : 1;
    pose.centre = {0.55f * wave, h % 2 == 0 ? -1.3f : -0.9f, 0.0f};
    pose.foot[0] = {0.35f, 0.0f, 0.0f};
    pose.foot[1] = {-0.35f, 0.0f, 0.0f};
    const SVector3 up = Direction(0.5f, 0.85f, -0.2f);
    const SVector3 upFore = Direction(0.45f, 0.88f, -0.2f);
    const SVector3 down = Direction(0.4f, -0.9f, 0.1f);
    const SVector3 downFore = Direction(0.2f, -0.35f, -0.9f);
    pose.upperArm[0] = side == 0 ? up : down;
    pose.forearm[0] = side == 0 ? upFore : downFore;
    pose.upperArm[1] = Mirror(side == 1 ? up : down);
    pose.forearm[1] = Mirror(side == 1 ? upFore : downFore);
    pose.head.z = side == 0 ? 0.12f : -0.12f;
    pose.upperBody.z = side == 0 ? -0.05f : 0.05f;
    return pose;
}

void CDemoDance::WriteBones(CVMDWriter& writer) const
{
    auto key = [&](const std::string& name, uint32_t frame, const SVector3& position,
                   const SQuaternion& rotation) {
        const float p[3] = {position.x, position.y, position.z};
        const float r[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
        writer.AddBoneKey(name, frame, p, r, kBoneCurve, kBoneCurve);
    };
    // Runs to kHalfBeatCount inclusive, so the last key closes the loop on the first pose.
    for (int h = 0; h <= CDemoSong::kHalfBeatCount; ++h) {
        const SPose pose = PoseAt(h);
        const uint32_t frame = CDemoSong::FrameOfHalfBeat(h);
        // The centre carries the turn, and each foot IK key gets the same turn so the feet face
        // with the body.
        key("センター", frame, pose.centre, ::Turn(pose.turn));
        key("上半身", frame, {}, Euler(pose.upperBody));
        key("下半身", frame, {}, Euler(pose.lowerBody));
        key("頭", frame, {}, Euler(pose.head));
        for (int side = 0; side < 2; ++side) {
            const std::string s = CDemoSkeleton::SideName(side == 0 ? 1 : -1);
            const SVector3 arm = m_skeleton.GetPosition(s + "腕");
            const SVector3 elbow = m_skeleton.GetPosition(s + "ひじ");
            const SVector3 wrist = m_skeleton.GetPosition(s + "手首");
            const SQuaternion armTurn =
                FromTo(geometry::Normalize(elbow - arm), pose.upperArm[side]);
            // The elbow turns in the frame the upper arm has already turned.
            const SVector3 forearm = geometry::TransformNormal(
                pose.forearm[side], geometry::InverseAffine(geometry::RotationMatrix(armTurn)));
            key(s + "腕", frame, {}, armTurn);
            key(s + "ひじ", frame, {}, FromTo(geometry::Normalize(wrist - elbow), forearm));
            key(s + "足ＩＫ", frame, pose.foot[side], ::Turn(pose.turn));
        }
    }
}

void CDemoDance::WriteMouth(CVMDWriter& writer) const
{
    // One key map per vowel, shut at frame 0 and at the last frame; the maps sort keys by frame
    // and keep one per frame.
    std::map<uint32_t, float> tracks[5];
    for (auto& track : tracks) {
        track[0] = 0.0f;
        track[CDemoSong::kLastFrame] = 0.0f;
    }
    for (const SSongNote& note : m_song.GetMelody()) {
        std::map<uint32_t, float>& track = tracks[note.vowel];
        uint32_t start = CDemoSong::FrameOfHalfBeat(note.start);
        uint32_t end = CDemoSong::FrameOfHalfBeat(note.start + note.length);
        // emplace keeps a key a previous note left here, while the keys after it overwrite. A note
        // from frame 30 to 40 gives 30: 0, 32: 0.8, 38: 0.6, 40: 0.
        track.emplace(start, 0.0f);
        track[start + 2] = 0.8f;
        if (end > start + 4) track[end - 2] = 0.6f;
        track[end] = 0.0f;
    }
    for (int vowel = 0; vowel < 5; ++vowel) {
        for (const auto& [frame, weight] : tracks[vowel]) {
            writer.AddMorphKey(kVowels[vowel], frame, weight);
        }
    }
}

void CDemoDance::WriteBlinks(CVMDWriter& writer) const
{
    const float seconds[] = {2.6f, 6.1f, 9.4f, 12.9f, 14.2f, 18.3f, 21.7f, 25.0f, 28.4f, 30.6f};
    writer.AddMorphKey("まばたき", 0, 0.0f);
    for (float second : seconds) {
        // Each time is rounded to the nearest frame; the blink then closes over two frames, stays
        // shut for two and is open again by the seventh.
        uint32_t frame = static_cast<uint32_t>(std::lround(second * CDemoSong::kFramesPerSecond));
        writer.AddMorphKey("まばたき", frame, 0.0f);
        writer.AddMorphKey("まばたき", frame + 2, 1.0f);
        writer.AddMorphKey("まばたき", frame + 4, 1.0f);
        writer.AddMorphKey("まばたき", frame + 7, 0.0f);
    }
    writer.AddMorphKey("まばたき", CDemoSong::kLastFrame, 0.0f);
}

void CDemoDance::WriteCamera(CVMDWriter& writer) const
{
    struct SShot {
        uint32_t frame;
        float target[3];
        float distance;
        float rotation[3];
    };
    // Every two bars a new view; the last one is the first again, so the loop is seamless.
    const SShot shots[] = {
        {0, {0.0f, 11.0f, 0.0f}, -38.0f, {0.05f, 0.0f, 0.0f}},
        {120, {0.0f, 11.0f, 0.0f}, -34.0f, {0.08f, 0.35f, 0.0f}},
        {240, {0.0f, 12.0f, 0.0f}, -30.0f, {0.02f, -0.3f, 0.0f}},
        {360, {0.0f, 10.5f, 0.0f}, -40.0f, {0.12f, 0.0f, 0.0f}},
        {480, {0.0f, 11.0f, 0.0f}, -34.0f, {0.05f, 0.6f, 0.0f}},
        {600, {0.0f, 12.5f, 0.0f}, -26.0f, {0.0f, -0.4f, 0.0f}},
        {720, {0.0f, 13.0f, 0.0f}, -24.0f, {0.04f, 0.2f, 0.0f}},
        {840, {0.0f, 11.5f, 0.0f}, -32.0f, {0.08f, -0.15f, 0.0f}},
        {CDemoSong::kLastFrame, {0.0f, 11.0f, 0.0f}, -38.0f, {0.05f, 0.0f, 0.0f}},
    };
    constexpr uint32_t kViewAngle = 30;
    for (const SShot& shot : shots) {
        writer.AddCameraKey(shot.frame, shot.distance, shot.target, shot.rotation, kViewAngle,
                            kCameraCurve);
    }
}
