/*
 * Turns a VMD motion into per-bone, per-morph, per-IK and camera tracks sorted by frame, maps
 * model bones to the motion's bone numbers, and samples the tracks at a current frame. Load and
 * LoadFromMemory clear all state before building; BindBones can run again when the model's bones
 * change. SetTime turns a play time into m_frame, which GetBoundBonePose, GetMorphWeights,
 * IsIKEnabled and GetCameraPose all read, so SetTime comes first in each update. The optional
 * music and the setting file's offset feed GetMusicTime.
 */
#include "motion/PolyMotion.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace {

// Stored interpolation values from 0 to 127 map to 0 to 1: 127 gives 1.0 and 64 gives about 0.504.
constexpr float kInterpolationScale = 1.0f / 127.0f;
// Tried in this order; the first name that exists wins.
constexpr const char* kMusicExtensions[] = {"flac", "mp3", "wma", "wav"};

template <typename Key>
void SortByFrame(std::vector<Key>& keys)
{
    // The sort is stable so that keys with the same frame keep their file order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.frame < b.frame; });
}

// The first key whose frame lies after `frame`.
template <typename Key>
typename std::vector<Key>::const_iterator FindNextKey(const std::vector<Key>& keys, uint32_t frame)
{
    // With keys at frames 0, 10 and 20, frame 10 gives the key at 20 and frame 5 the key at 10.
    // begin means the frame lies before every key; end means it lies at or after the last one.
    return std::upper_bound(keys.begin(), keys.end(), frame,
                            [](uint32_t value, const Key& key) { return value < key.frame; });
}

// Frames are never negative once SetTime has clamped them.
uint32_t TruncateFrame(float frame)
{
    // This also catches NaN, which fails every comparison.
    if (!(frame > 0.0f)) return 0;
    // Larger values saturate instead of overflowing the conversion.
    if (frame >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(frame);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

}  // namespace

CPolyMotion::CPolyMotion() = default;
CPolyMotion::~CPolyMotion()
{
    // Clear stops and releases the music before the buffer is destroyed.
    Clear();
}

void CPolyMotion::Clear()
{
    if (m_music) {
        m_music->Stop();
        m_music->Release();
        m_music.reset();
    }
    m_isMusicStarted = false;
    m_vmd.Clear();
    m_boneTracks.clear();
    m_morphTracks.clear();
    m_ikTracks.clear();
    m_cameraTrack.clear();
    m_boneBinding.clear();
    m_setting.Clear();
    m_time = 0.0;
    m_frame = 0.0f;
    m_isLooping = false;
    m_isPlaying = false;
    m_error.clear();
}

bool CPolyMotion::Fail(std::string message)
{
    // Clear also wipes m_error, so the message is set after it.
    Clear();
    m_error = std::move(message);
    return false;
}

bool CPolyMotion::Load(std::string_view path, bool isLooping,
                       const std::vector<std::string>& boneNames, sound::CSoundDevice* soundDevice)
{
    Clear();
    if (!m_vmd.Load(path)) {
        return Fail("The motion file \"" + std::string(path) + "\" could not be read.");
    }
    // BuildTracks has already recorded its own error through Fail.
    if (!BuildTracks(isLooping, boneNames)) return false;
    // A missing setting file keeps the zero offset that Clear set.
    m_setting.Load(filesystem::RemoveExtension(path) + ".setting.txt");
    // Without a device or a music file the motion still loads; a music failure never fails Load.
    if (soundDevice != nullptr) LoadMusic(path, *soundDevice);
    return true;
}

bool CPolyMotion::LoadFromMemory(const uint8_t* data, size_t size, bool isLooping,
                                 const std::vector<std::string>& boneNames)
{
    Clear();
    if (!m_vmd.LoadFromMemory(data, size)) return Fail("The motion data could not be read.");
    // Loads from memory get no setting file and no music.
    return BuildTracks(isLooping, boneNames);
}

bool CPolyMotion::BuildTracks(bool isLooping, const std::vector<std::string>& boneNames)
{
    // Any std::exception from the builders, such as bad_alloc on a large file, goes through Fail,
    // which clears the partly built tracks.
    try {
        BuildBoneTracks();
        BuildMorphTracks();
        BuildCameraTrack();
        BuildIKTracks();
        BindBones(boneNames);
    } catch (const std::exception&) {
        return Fail("The motion is too large to be held in memory.");
    }
    m_isLooping = isLooping;
    m_isPlaying = true;
    return true;
}

void CPolyMotion::BuildBoneTracks()
{
    // There is one track per bone name of the motion, indexed by each key's name number; keys with
    // a number outside that range are dropped.
    m_boneTracks.assign(m_vmd.GetBoneNames().size(), {});
    for (const mmd::SVMDBoneKey& source : m_vmd.GetBoneKeys()) {
        if (source.nameNumber < 0 ||
            static_cast<size_t>(source.nameNumber) >= m_boneTracks.size()) {
            continue;
        }
        SMotionBoneKey key;
        key.frame = source.frame;
        key.position = {source.position[0], source.position[1], source.position[2]};
        key.rotation = {source.rotation[0], source.rotation[1], source.rotation[2],
                        source.rotation[3]};
        // The 64 values form four channels of 16, which GetBonePose reads at offsets 0, 4, 8 and
        // 12.
        for (size_t i = 0; i < 64; ++i)
            key.interpolation[i] = source.interpolation[i] * kInterpolationScale;
        m_boneTracks[source.nameNumber].push_back(key);
    }
    for (auto& track : m_boneTracks) SortByFrame(track);
}

void CPolyMotion::BuildMorphTracks()
{
    std::unordered_map<std::string, size_t> trackOfName;
    for (const mmd::SVMDMorphKey& source : m_vmd.GetMorphKeys()) {
        // Tracks keep the order in which names first appear; the map gives later keys with the
        // same name the index of that track.
        auto [entry, isNew] = trackOfName.try_emplace(source.name, m_morphTracks.size());
        if (isNew) m_morphTracks.push_back({source.name, {}});
        m_morphTracks[entry->second].keys.push_back({source.frame, source.weight});
    }
    for (SMotionMorphTrack& track : m_morphTracks) SortByFrame(track.keys);
}

void CPolyMotion::BuildIKTracks()
{
    // Indexed like the bone tracks, so a bone's IK switch is found by the bone's name number.
    m_ikTracks.assign(m_vmd.GetBoneNames().size(), {});
    for (const mmd::SVMDDisplayIKKey& source : m_vmd.GetDisplayIKKeys()) {
        for (const mmd::SVMDIKState& state : source.ikStates) {
            if (state.nameNumber < 0 ||
                static_cast<size_t>(state.nameNumber) >= m_ikTracks.size()) {
                continue;
            }
            m_ikTracks[state.nameNumber].push_back({source.frame, state.isEnabled});
        }
    }
    for (auto& track : m_ikTracks) SortByFrame(track);
}

void CPolyMotion::BuildCameraTrack()
{
    for (const mmd::SVMDCameraKey& source : m_vmd.GetCameraKeys()) {
        SMotionCameraKey key;
        key.frame = source.frame;
        key.distance = source.distance;
        key.position = {source.position[0], source.position[1], source.position[2]};
        // The angles are negated before conversion to a quaternion.
        key.rotation = geometry::QuaternionFromEulerXYZ(
            {-source.rotation[0], -source.rotation[1], -source.rotation[2]});
        key.viewAngle = static_cast<float>(source.viewAngle);
        key.isPerspective = source.perspective != 0;
        // The 24 values form six channels of four, which GetCameraPose reads.
        for (size_t i = 0; i < 24; ++i)
            key.interpolation[i] = source.interpolation[i] * kInterpolationScale;
        m_cameraTrack.push_back(key);
    }
    SortByFrame(m_cameraTrack);
}

void CPolyMotion::BindBones(const std::vector<std::string>& boneNames)
{
    const std::vector<std::string>& motionNames = m_vmd.GetBoneNames();
    // The map holds views into the motion's own names and lives only for this call; try_emplace
    // keeps the first number when a name repeats.
    std::unordered_map<std::string_view, int32_t> numberOfName;
    for (size_t i = 0; i < motionNames.size(); ++i) {
        numberOfName.try_emplace(motionNames[i], static_cast<int32_t>(i));
    }
    // m_boneBinding[i] is the motion's name number for model bone i, or -1 when the motion has no
    // bone of that name.
    m_boneBinding.assign(boneNames.size(), -1);
    for (size_t i = 0; i < boneNames.size(); ++i) {
        auto found = numberOfName.find(boneNames[i]);
        if (found != numberOfName.end()) m_boneBinding[i] = found->second;
    }
}

void CPolyMotion::LoadMusic(std::string_view path, sound::CSoundDevice& soundDevice)
{
    std::string stem = filesystem::RemoveExtension(path);
    // Only the first extension with an existing file is tried; if that file cannot be opened, the
    // motion has no music and no other extension is checked.
    for (const char* extension : kMusicExtensions) {
        std::string musicPath = stem + "." + extension;
        if (!filesystem::FileExists(musicPath)) continue;
        m_music = std::make_unique<sound::CSoundBuffer>();
        if (!m_music->Open(musicPath, false, soundDevice)) m_music.reset();
        return;
    }
}

bool CPolyMotion::HasFrames() const
{
    // IK keys alone do not count.
    return !m_vmd.GetBoneKeys().empty() || !m_vmd.GetMorphKeys().empty() ||
           !m_vmd.GetCameraKeys().empty();
}

void CPolyMotion::SetTime(double milliseconds)
{
    m_time = milliseconds;
    // The length is formed in 64 bits: frame counts near the top of the 32-bit range would
    // wrap when multiplied by 1000.
    // Whole milliseconds, truncated.
    uint64_t wholeLength = uint64_t{GetLastFrame()} * 1000u / 30u;
    double length = static_cast<double>(wholeLength);
    // With a last frame of 0 the length is 0 and the motion stays at frame 0; a last frame of 90
    // gives 90 × 1000 / 30 = 3000 ms.
    if (length <= 0.0) {
        m_frame = 0.0f;
        return;
    }
    // A time that is not finite counts as 0.
    double time = std::isfinite(milliseconds) ? milliseconds : 0.0;
    if (m_isLooping) {
        // Repeated subtraction of the length, done in one step so that a far-off time cannot
        // keep the loop running; the result lies in (0, length].
        if (length < time) {
            // With a length of 3000, a time of 7000 becomes 1000. A time of 6000 becomes 0 and
            // then 3000, so an exact multiple stays at the last frame instead of jumping to frame
            // 0.
            time = std::fmod(time, length);
            if (time == 0.0) time = length;
        }
    } else {
        // Without looping, the time stops at the length; a negative time passes through and is
        // clamped to frame 0 below.
        time = std::min(time, length);
    }
    double wholeSeconds = std::trunc(time / 1000.0);
    // Whole seconds and the remainder are converted separately, the remainder at 0.03 frames per
    // millisecond: 2500 ms is 2 whole seconds plus 500 × 0.03 = 15 frames.
    double frame = wholeSeconds * kFramesPerSecond + (time - wholeSeconds * 1000.0) * 0.03;
    m_frame = static_cast<float>(std::clamp(frame, 0.0, static_cast<double>(GetLastFrame())));
}

// Solves the curve's x(s) = u for s by bisection, then returns y(s). The curve runs from (0,0) to
// (1,1) with control points (x1,y1) and (x2,y2), so only their terms appear in cubic.
float CPolyMotion::EvaluateBezier(float u, float x1, float y1, float x2, float y2)
{
    auto cubic = [](float s, float p1, float p2) {
        float t = 1.0f - s;
        return 3.0f * t * t * s * p1 + 3.0f * t * s * s * p2 + s * s * s;
    };
    float s = u;
    float lower = 0.0f;
    float upper = 1.0f;
    // The loop makes at most 16 evaluations of x and stops early once x(s) is within 1e-6 of u;
    // otherwise it keeps the last s. With x1 = 1/3 and x2 = 2/3, x(s) equals s, so the starting
    // guess s = u is exact.
    for (int evaluation = 1; evaluation <= 16; ++evaluation) {
        float error = u - cubic(s, x1, x2);
        if (std::fabs(error) < 1e-6f || evaluation == 16) break;
        // When x(s) is below u, s is too small: the lower bound moves up to s, and s goes halfway
        // to the upper bound.
        if (error > 0.0f) {
            lower = s;
            s = (s + upper) * 0.5f;
        } else {
            upper = s;
            s = (lower + s) * 0.5f;
        }
    }
    return cubic(s, y1, y2);
}

bool CPolyMotion::GetBonePose(int32_t nameNumber, float frame, SBonePose& pose) const
{
    // Out-of-range name numbers, including the -1 of an unbound bone, give false and leave pose
    // unchanged.
    if (nameNumber < 0 || static_cast<size_t>(nameNumber) >= m_boneTracks.size()) return false;
    const std::vector<SMotionBoneKey>& keys = m_boneTracks[nameNumber];
    if (keys.empty()) return false;
    // The key is found from the truncated frame, but u uses the fractional one: keys at 0 and 10
    // with frame 4.5 give u = 0.45.
    auto next = FindNextKey(keys, TruncateFrame(frame));
    // Before the first key the bone has no pose from this motion.
    if (next == keys.begin()) return false;
    // At or after the last key the pose holds at that key.
    if (next == keys.end()) {
        pose.position = keys.back().position;
        pose.rotation = keys.back().rotation;
        return true;
    }
    const SMotionBoneKey& a = *(next - 1);
    const SMotionBoneKey& b = *next;
    float u = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    auto curve = [&](size_t channel) {
        const float* values = b.interpolation + 16 * channel;
        // Each channel's 16-value block holds x1, y1, x2 and y2 at offsets 0, 4, 8 and 12.
        return EvaluateBezier(u, values[0], values[4], values[8], values[12]);
    };
    // A channel whose two keys agree needs no curve: a + (a - a) * c is a for any c.
    auto channel = [&](float from, float to, size_t index) {
        return from == to ? from : Lerp(from, to, curve(index));
    };
    pose.position = {channel(a.position.x, b.position.x, 0), channel(a.position.y, b.position.y, 1),
                     channel(a.position.z, b.position.z, 2)};
    pose.rotation = geometry::Slerp(a.rotation, b.rotation, curve(3));
    return true;
}

int32_t CPolyMotion::GetBoneBinding(int boneIndex) const
{
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= m_boneBinding.size()) return -1;
    return m_boneBinding[boneIndex];
}

bool CPolyMotion::GetBoundBonePose(int boneIndex, SBonePose& pose) const
{
    // Uses the frame set by the last SetTime.
    return GetBonePose(GetBoneBinding(boneIndex), m_frame, pose);
}

std::vector<SMorphWeight> CPolyMotion::GetMorphWeights() const
{
    std::vector<SMorphWeight> weights;
    uint32_t frame = TruncateFrame(m_frame);
    for (const SMotionMorphTrack& track : m_morphTracks) {
        auto next = FindNextKey(track.keys, frame);
        // A morph before its first key contributes nothing.
        if (next == track.keys.begin()) continue;
        if (next == track.keys.end()) {
            // After the last key, only a nonzero weight is reported.
            if (track.keys.back().weight != 0.0f)
                weights.push_back({track.keys.back().weight, track.name});
            continue;
        }
        const SMotionMorphKey& a = *(next - 1);
        const SMotionMorphKey& b = *next;
        // Pairs whose weights are both zero are skipped. Others blend linearly without a curve: 0
        // at frame 0 and 1 at frame 10 give 0.45 at frame 4.5.
        if (a.weight == 0.0f && b.weight == 0.0f) continue;
        float t = (m_frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
        weights.push_back({Lerp(a.weight, b.weight, t), track.name});
    }
    return weights;
}

bool CPolyMotion::IsIKEnabled(int boneIndex) const
{
    int32_t nameNumber = GetBoneBinding(boneIndex);
    // IK stays on for unbound bones, for bones without IK keys and for frames before the first IK
    // key.
    if (nameNumber < 0 || static_cast<size_t>(nameNumber) >= m_ikTracks.size()) return true;
    const std::vector<SMotionIKKey>& keys = m_ikTracks[nameNumber];
    auto next = FindNextKey(keys, TruncateFrame(m_frame));
    if (next == keys.begin()) return true;
    return (next - 1)->isEnabled;
}

bool CPolyMotion::GetCameraPose(SCameraPose& pose) const
{
    if (m_cameraTrack.empty()) return false;
    auto next = FindNextKey(m_cameraTrack, TruncateFrame(m_frame));
    // Before the first camera key no pose is given.
    if (next == m_cameraTrack.begin()) return false;
    geometry::SVector3 position;
    geometry::SQuaternion rotation;
    float distance;
    float viewAngle;
    if (next == m_cameraTrack.end()) {
        const SMotionCameraKey& last = m_cameraTrack.back();
        position = last.position;
        rotation = last.rotation;
        distance = last.distance;
        viewAngle = last.viewAngle;
    } else {
        const SMotionCameraKey& a = *(next - 1);
        const SMotionCameraKey& b = *next;
        float u = (m_frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
        // Each channel's four values are stored as x1, x2, y1, y2.
        auto curve = [&](size_t channel) {
            const float* values = b.interpolation + 4 * channel;
            return EvaluateBezier(u, values[0], values[2], values[1], values[3]);
        };
        position = {Lerp(a.position.x, b.position.x, curve(0)),
                    Lerp(a.position.y, b.position.y, curve(1)),
                    Lerp(a.position.z, b.position.z, curve(2))};
        rotation = geometry::Slerp(a.rotation, b.rotation, curve(3));
        distance = Lerp(a.distance, b.distance, curve(4));
        viewAngle = Lerp(a.viewAngle, b.viewAngle, curve(5));
    }
    // VMD positions and distances are in model units; the camera works in metres.
    geometry::SVector3 target = position * geometry::kMetresPerModelUnit;
    // The eye sits at the rotated (0, 0, distance) offset from the target.
    geometry::SVector3 arm = geometry::TransformNormal(
        {0.0f, 0.0f, distance * geometry::kMetresPerModelUnit}, geometry::RotationMatrix(rotation));
    pose.eye = target + arm;
    pose.rotation = rotation;
    // The stored angle is doubled for the pose.
    pose.viewAngle = viewAngle * 2.0f;
    return true;
}

bool CPolyMotion::GetMusicTime(double& milliseconds) const
{
    // False without music, or with a sample rate that is not positive, which would divide by zero
    // below.
    if (!m_music || m_music->GetSampleRate() <= 0) return false;
    // The offset in seconds becomes whole milliseconds, and the play position in samples is
    // converted to milliseconds. At 44100 samples per second, a position of 88200 is 2000 ms, and
    // an offset of 0.5 s makes 2500 ms.
    double offset = std::trunc(static_cast<double>(m_setting.GetSoundOffsetTime()) * 1000.0);
    // Computed in 64 bits so that the position times 1000 does not wrap.
    uint64_t played = uint64_t{m_music->GetPlayPosition()} * 1000u /
                      static_cast<uint64_t>(m_music->GetSampleRate());
    milliseconds = offset + static_cast<double>(played);
    return true;
}
