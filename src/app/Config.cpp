/*
 * Reads and writes the viewer's settings file: the string "CON", a version, then the members in a
 * fixed order. Serialize writes every member under the current kVersion. LoadFromMemory reads a
 * member only when the file's version is new enough to hold it, so an older file leaves later
 * members at their defaults. A read that would run past the end stops all further reads but still
 * reports success. Load picks the file by run type, and Save creates the Setting folder first.
 */
#include "app/Config.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"

#include <vector>

namespace {

const char kMagic[] = "CON";

// Reads members in file order and stops for good at the first one that would run past the end.
class CConfigReader {
public:
    CConfigReader(fileimage::CFileImageAnalyser& analyser, int32_t version)
        : m_analyser(analyser), m_version(version) {}

    // A member is in the file when the file's version is above `threshold`.
    bool After(int32_t threshold) const { return m_ok && m_version > threshold; }
    // From is for a member that starts at exactly `threshold`: From(20) holds for version 20,
    // while After(20) holds only from 21.
    bool From(int32_t threshold) const { return m_ok && m_version >= threshold; }

    void Read(bool& value) { m_ok = m_ok && m_analyser.ReadBool(value); }
    void Read(int32_t& value) { m_ok = m_ok && m_analyser.ReadInt32(value); }
    void Read(float& value) { m_ok = m_ok && m_analyser.ReadFloat(value); }
    template <size_t N>
    void Read(float (&values)[N])
    {
        // All or nothing, so a short vector leaves its defaults whole.
        m_ok = m_ok && m_analyser.ReadFloats(values, N);
    }
    void Skip(size_t count) { m_ok = m_ok && m_analyser.Skip(count); }

private:
    fileimage::CFileImageAnalyser& m_analyser;
    int32_t m_version;
    // Once this is false, every later Read and Skip does nothing and After and From answer false,
    // so reading never resumes partway through the file.
    bool m_ok = true;
};

template <size_t N>
void WriteFloats(fileimage::CFileImageMaker& maker, const float (&values)[N])
{
    for (float value : values) maker.WriteFloat(value);
}

}  // namespace

const char* CConfig::GetFileName(int32_t runType)
{
    return runType == kRunTypeLookingGlass ? "Setting\\Config_LookingGlass.con"
                                           : "Setting\\Config.con";
}

bool CConfig::Load(int32_t runType)
{
    std::vector<uint8_t> bytes;
    // An empty file counts as missing, and no member is touched.
    if (!filesystem::ReadWholeFile(GetFileName(runType), bytes) || bytes.empty()) return false;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool CConfig::LoadFromMemory(const uint8_t* data, size_t size)
{
    fileimage::CFileImageAnalyser analyser(data, size);
    std::string magic;
    int32_t fileVersion = 0;
    if (!analyser.ReadString(magic) || magic != kMagic) return false;
    // A negative version, or one newer than this code knows, is refused before any member is read;
    // version is set only after this check.
    if (!analyser.ReadInt32(fileVersion) || fileVersion < 0 || fileVersion > kVersion) return false;
    version = fileVersion;

    CConfigReader r(analyser, fileVersion);
    r.Read(cameraRotationCorrection);
    r.Read(pitchLock);
    r.Read(heightLock);
    // Example: a version 10 file reads the first three flags and skips useCameraMotion (10 is not
    // above 18). It then reads moveSpeed and rotationSpeed, because 10 is above 5.
    if (r.After(18)) r.Read(useCameraMotion);
    if (r.After(5)) r.Read(moveSpeed);
    if (r.After(5)) r.Read(rotationSpeed);
    if (r.After(0)) r.Read(nearPlane);
    if (r.After(0)) r.Read(farPlane);
    if (r.After(0)) r.Read(fieldOfView);
    if (r.After(17)) r.Read(reliefMapping);
    if (r.After(11)) r.Read(fluidEnabled);
    if (r.After(4)) r.Read(fluidScale);
    if (r.After(4)) r.Read(fluidQuality);
    if (r.After(15)) r.Read(fluidEmitHeight);
    if (r.After(16)) r.Read(fluidEmitPitch);
    if (r.After(1)) r.Read(fluidColor);
    if (r.After(1)) r.Read(fluidParameters);
    if (r.After(2)) r.Read(shadowMapSizeLevel);
    if (r.After(3)) r.Read(ambientOcclusion);
    if (r.After(3)) r.Read(ambientOcclusionParameter);
    if (r.After(12)) r.Read(masterVolume);
    if (r.After(6)) r.Read(reverbPreset);
    if (r.After(7)) r.Read(displayScreenCursor);
    if (r.After(8)) r.Read(leapMotionMirroring);
    if (r.After(9)) r.Read(leapHandFunction);
    if (r.After(10)) r.Read(leapHandAction);
    if (r.After(13)) r.Read(handContact);
    if (r.After(14)) r.Read(pmxFieldOption);
    // A version 20 file already holds the reserved byte but not morphingMode, which needs version
    // 21.
    if (r.From(20)) r.Skip(1);  // reserved byte
    if (r.After(20)) r.Read(morphingMode);
    // Version 22 adds the eye adjustments; the two hand-tracking flags that follow them need
    // version 23.
    if (r.From(22)) r.Read(headsetCameraEyeAdjustments);
    if (r.After(22)) r.Read(viveHandTracking);
    if (r.After(22)) r.Read(hideWindowWhileHandTracking);
    if (r.After(23)) r.Read(headsetCameraColorKey);
    if (r.After(23)) r.Read(colorKeyValues);
    if (r.After(24)) r.Read(lastValue);
    return true;
}

std::string CConfig::Serialize() const
{
    fileimage::CFileImageMaker maker;
    maker.WriteString(kMagic);
    // This is always the current version, so a file loaded from an older version is written back
    // in the current layout.
    maker.WriteInt32(kVersion);
    // The order of writes must match the read order in LoadFromMemory, or every member after a
    // mismatch is read from the wrong bytes.
    maker.WriteByte(cameraRotationCorrection);
    maker.WriteByte(pitchLock);
    maker.WriteByte(heightLock);
    maker.WriteByte(useCameraMotion);
    maker.WriteFloat(moveSpeed);
    maker.WriteFloat(rotationSpeed);
    maker.WriteFloat(nearPlane);
    maker.WriteFloat(farPlane);
    maker.WriteFloat(fieldOfView);
    maker.WriteByte(reliefMapping);
    maker.WriteByte(fluidEnabled);
    maker.WriteInt32(fluidScale);
    maker.WriteInt32(fluidQuality);
    maker.WriteFloat(fluidEmitHeight);
    maker.WriteFloat(fluidEmitPitch);
    WriteFloats(maker, fluidColor);
    WriteFloats(maker, fluidParameters);
    maker.WriteInt32(shadowMapSizeLevel);
    maker.WriteByte(ambientOcclusion);
    maker.WriteFloat(ambientOcclusionParameter);
    maker.WriteFloat(masterVolume);
    maker.WriteInt32(reverbPreset);
    maker.WriteByte(displayScreenCursor);
    maker.WriteByte(leapMotionMirroring);
    maker.WriteInt32(leapHandFunction);
    maker.WriteInt32(leapHandAction);
    maker.WriteByte(handContact);
    maker.WriteByte(pmxFieldOption);
    maker.WriteByte(0);  // reserved
    maker.WriteInt32(morphingMode);
    WriteFloats(maker, headsetCameraEyeAdjustments);
    maker.WriteByte(viveHandTracking);
    maker.WriteByte(hideWindowWhileHandTracking);
    maker.WriteByte(headsetCameraColorKey);
    WriteFloats(maker, colorKeyValues);
    maker.WriteInt32(lastValue);
    return std::string(reinterpret_cast<const char*>(maker.GetData()), maker.GetSize());
}

bool CConfig::Save(int32_t runType) const
{
    // The file name lies inside this folder; if the folder cannot be made, this shows only as a
    // failed write.
    filesystem::CreateFolder("Setting");
    std::string bytes = Serialize();
    return filesystem::WriteWholeFile(GetFileName(runType), bytes.data(), bytes.size());
}
