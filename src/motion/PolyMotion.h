// One motion or pose of a model: the keyframes of a VMD or VPD file as per-bone, per-morph,
// IK-enable and camera tracks, the playback time, and the poses at that time with the VMD
// Bezier interpolation. A motion may bring music and a setting file from beside its file.
#pragma once

#include "foundation/MathTypes.h"
#include "motion/MotionSetting.h"

#include "mmd/VMDData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sound {
class CSoundBuffer;
class CSoundDevice;
}  // namespace sound

struct SMotionBoneKey {
    uint32_t frame = 0;
    geometry::SVector3 position;  // PMX units, relative to the bind pose
    geometry::SQuaternion rotation;
    float interpolation[64] = {};  // the stored bytes divided by 127
};

struct SMotionMorphKey {
    uint32_t frame = 0;
    float weight = 0.0f;
};

struct SMotionMorphTrack {
    std::string name;
    std::vector<SMotionMorphKey> keys;
};

struct SMotionIKKey {
    uint32_t frame = 0;
    bool isEnabled = true;
};

struct SMotionCameraKey {
    uint32_t frame = 0;
    float distance = 0.0f;
    geometry::SVector3 position;  // PMX units
    geometry::SQuaternion rotation;
    float viewAngle = 0.0f;  // degrees
    bool isPerspective = true;
    float interpolation[24] = {};  // the stored bytes divided by 127
};

struct SMorphWeight {
    float weight;
    std::string name;
};

struct SBonePose {
    geometry::SVector3 position;  // PMX units
    geometry::SQuaternion rotation;
};

struct SCameraPose {
    geometry::SVector3 eye;  // metres
    geometry::SQuaternion rotation;
    float viewAngle = 0.0f;  // degrees
};

class CPolyMotion {
public:
    static constexpr double kFramesPerSecond = 30.0;

    CPolyMotion();
    virtual ~CPolyMotion();
    CPolyMotion(const CPolyMotion&) = delete;
    CPolyMotion& operator=(const CPolyMotion&) = delete;

    // Reads the motion or pose file, its setting file and, with a sound device, its music, and
    // binds it to the model's bones (names in skeleton order). On failure the motion is empty
    // and GetError tells why.
    bool Load(std::string_view path, bool isLooping, const std::vector<std::string>& boneNames,
              sound::CSoundDevice* soundDevice);
    // The same from a file image held by the caller: no folder check, setting file or music.
    bool LoadFromMemory(const uint8_t* data, size_t size, bool isLooping,
                        const std::vector<std::string>& boneNames);
    void Clear();

    // For each bone of the model (in skeleton order) the motion's bone-name number of the same
    // name, or -1.
    void BindBones(const std::vector<std::string>& boneNames);

    void SetTime(double milliseconds);
    double GetTime() const { return m_time; }
    float GetFrame() const { return m_frame; }
    uint32_t GetLastFrame() const { return m_vmd.GetLastFrame(); }

    // The pose of one bone-name number at a frame; false when the bone has no key at or before
    // the frame.
    bool GetBonePose(int32_t nameNumber, float frame, SBonePose& pose) const;
    // The same for a bone of the bound model, at the current frame.
    bool GetBoundBonePose(int boneIndex, SBonePose& pose) const;
    int32_t GetBoneBinding(int boneIndex) const;
    std::vector<SMorphWeight> GetMorphWeights() const;
    // Whether the IK of a bone of the bound model works at the current frame.
    bool IsIKEnabled(int boneIndex) const;
    bool GetCameraPose(SCameraPose& pose) const;

    // y of the curve through (0, 0), (x1, y1), (x2, y2), (1, 1) where its x is u.
    static float EvaluateBezier(float u, float x1, float y1, float x2, float y2);

    bool HasFrames() const;
    bool IsLooping() const { return m_isLooping; }
    bool IsPlaying() const { return m_isPlaying; }
    void SetPlaying(bool isPlaying) { m_isPlaying = isPlaying; }
    const std::string& GetPath() const { return m_vmd.GetPath(); }
    bool IsAdultUseForbidden() const { return m_vmd.IsAdultUseForbidden(); }
    const CMotionSetting& GetSetting() const { return m_setting; }
    const std::string& GetError() const { return m_error; }

    sound::CSoundBuffer* GetMusic() const { return m_music.get(); }
    bool IsMusicStarted() const { return m_isMusicStarted; }
    void SetMusicStarted(bool isStarted) { m_isMusicStarted = isStarted; }
    // The motion time the music's playback position stands for: the sound offset plus the
    // position, in whole milliseconds. False without music.
    bool GetMusicTime(double& milliseconds) const;

    const std::vector<std::vector<SMotionBoneKey>>& GetBoneTracks() const { return m_boneTracks; }
    const std::vector<SMotionMorphTrack>& GetMorphTracks() const { return m_morphTracks; }
    const std::vector<std::vector<SMotionIKKey>>& GetIKTracks() const { return m_ikTracks; }
    const std::vector<SMotionCameraKey>& GetCameraTrack() const { return m_cameraTrack; }
    const mmd::CVMDData& GetVMDData() const { return m_vmd; }

private:
    bool BuildTracks(bool isLooping, const std::vector<std::string>& boneNames);
    void BuildBoneTracks();
    void BuildMorphTracks();
    void BuildIKTracks();
    void BuildCameraTrack();
    void LoadMusic(std::string_view path, sound::CSoundDevice& soundDevice);
    bool Fail(std::string message);

    mmd::CVMDData m_vmd;
    std::vector<std::vector<SMotionBoneKey>> m_boneTracks;  // by bone-name number
    std::vector<SMotionMorphTrack> m_morphTracks;           // in order of first appearance
    std::vector<std::vector<SMotionIKKey>> m_ikTracks;      // by bone-name number
    std::vector<SMotionCameraKey> m_cameraTrack;
    std::vector<int32_t> m_boneBinding;  // by bone index of the model
    CMotionSetting m_setting;
    std::unique_ptr<sound::CSoundBuffer> m_music;
    bool m_isMusicStarted = false;
    double m_time = 0.0;  // milliseconds
    float m_frame = 0.0f;
    bool m_isLooping = false;
    bool m_isPlaying = false;
    std::string m_error;
};
