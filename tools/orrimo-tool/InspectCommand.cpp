// orrimo-tool inspect FILE: reads a PMX, VMD, VPD, MQO or QXR file with the program's readers
// and prints what they found as one JSON object.
#include "ToolCommand.h"

#include "foundation/FileSystem.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "mmd/MQOObject.h"
#include "mmd/PMXData.h"
#include "mmd/QXRData.h"
#include "mmd/VMDData.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds one JSON object, keys in the order they are added.
class CJsonObject {
public:
    // Each Add appends one member; keys are not checked, so a repeated key appears twice.
    void Add(std::string_view key, const std::string& value) { AddRaw(key, Quote(value)); }
    void Add(std::string_view key, const char* value) { AddRaw(key, Quote(value)); }
    void Add(std::string_view key, bool value) { AddRaw(key, value ? "true" : "false"); }
    void Add(std::string_view key, uint64_t value) { AddRaw(key, std::to_string(value)); }
    // An empty vector gives [], and {1, 2} gives [1, 2].
    void Add(std::string_view key, const std::vector<uint64_t>& values)
    {
        std::string array = "[";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) array += ", ";
            array += std::to_string(values[i]);
        }
        AddRaw(key, array + "]");
    }
    // With no members the text is {}.
    std::string GetText() const { return "{" + m_members + "}"; }

private:
    void AddRaw(std::string_view key, const std::string& value)
    {
        // The separator goes before every member but the first.
        if (!m_members.empty()) m_members += ", ";
        m_members += Quote(key) + ": " + value;
    }

    static std::string Quote(std::string_view text)
    {
        std::string quoted = "\"";
        for (char c : text) {
            unsigned char byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                quoted += '\\';
                quoted += c;
            } else if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
                quoted += escape;
            } else {
                quoted += c;
            }
        }
        return quoted + "\"";
    }

    std::string m_members;
};

enum class EFileKind { Unknown, PMX, VMD, VPD, MQO, QXR };

// The first matching test wins, so the order matters; the pose test runs before the motion test.
EFileKind DetectKind(const std::vector<uint8_t>& bytes)
{
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    if (mmd::CPMXData::IsPMXData(data, size)) return EFileKind::PMX;
    if (mmd::CVMDData::IsPoseData(data, size)) return EFileKind::VPD;
    if (mmd::CVMDData::IsMotionData(data, size)) return EFileKind::VMD;
    if (mmd::CMQOObject::IsDocument(data, size)) return EFileKind::MQO;
    if (mmd::CQXRData::IsQXRData(data, size)) return EFileKind::QXR;
    return EFileKind::Unknown;
}

bool InspectPMX(const std::string& path, CJsonObject& json)
{
    mmd::CPMXData data;
    // Counts are gathered and printed even when Load fails; ok carries the outcome.
    bool ok = data.Load(path);
    uint64_t ikBones = 0;
    uint64_t afterPhysicsBones = 0;
    for (const mmd::SPMXBone& bone : data.GetBones()) {
        if (bone.HasFlag(mmd::PMX_BONE_IK)) ++ikBones;
        if (bone.HasFlag(mmd::PMX_BONE_AFTER_PHYSICS)) ++afterPhysicsBones;
    }
    std::vector<uint64_t> morphTypes(mmd::kPMXMorphTypeCount, 0);
    // Each morph type indexes the tally directly and must be below kPMXMorphTypeCount.
    for (const mmd::SPMXMorph& morph : data.GetMorphs()) ++morphTypes[morph.type];
    json.Add("kind", "pmx");
    json.Add("ok", ok);
    // The reader's error text is converted from CP932 so the JSON stays UTF-8.
    json.Add("error", text::Cp932ToUtf8(data.GetError()));
    json.Add("adult", data.IsAdultUseForbidden());
    json.Add("vertices", uint64_t{data.GetVertices().size()});
    // Faces are triangles, three indices each.
    json.Add("faces", uint64_t{data.GetFaceIndices().size() / 3});
    json.Add("textures", uint64_t{data.GetTexturePaths().size()});
    json.Add("materials", uint64_t{data.GetMaterials().size()});
    json.Add("bones", uint64_t{data.GetBones().size()});
    json.Add("ik_bones", ikBones);
    json.Add("after_physics_bones", afterPhysicsBones);
    json.Add("morphs", uint64_t{data.GetMorphs().size()});
    json.Add("morph_types", morphTypes);
    json.Add("rigid_bodies", uint64_t{data.GetRigidBodies().size()});
    json.Add("joints", uint64_t{data.GetJoints().size()});
    return ok;
}

bool InspectMotion(const std::string& path, const char* kind, CJsonObject& json)
{
    mmd::CVMDData data;
    bool ok = data.Load(path);
    json.Add("kind", kind);
    json.Add("ok", ok);
    // Error text is always empty for VMD and VPD files.
    json.Add("error", "");
    json.Add("adult", data.IsAdultUseForbidden());
    json.Add("bone_keys", uint64_t{data.GetBoneKeys().size()});
    json.Add("morph_keys", uint64_t{data.GetMorphKeys().size()});
    json.Add("camera_keys", uint64_t{data.GetCameraKeys().size()});
    json.Add("ik_keys", uint64_t{data.GetDisplayIKKeys().size()});
    json.Add("bone_names", uint64_t{data.GetBoneNames().size()});
    json.Add("last_frame", uint64_t{data.GetLastFrame()});
    return ok;
}

bool InspectMQO(const std::string& path, CJsonObject& json)
{
    mmd::CMQOObject document;
    bool ok = document.Load(path);
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    for (const mmd::SMQOObject& object : document.GetObjects()) {
        vertices += object.vertices.size();
        triangles += object.triangles.size();
    }
    json.Add("kind", "mqo");
    json.Add("ok", ok);
    json.Add("error", "");
    // adult is always false for MQO here, as for QXR.
    json.Add("adult", false);
    json.Add("materials", uint64_t{document.GetMaterials().size()});
    json.Add("objects", uint64_t{document.GetObjects().size()});
    json.Add("vertices", vertices);
    json.Add("triangles", triangles);
    return ok;
}

bool InspectQXR(const std::string& path, CJsonObject& json)
{
    mmd::CQXRData data;
    bool ok = data.Load(path);
    uint64_t triangles = 0;
    for (const mmd::SQXRMesh& mesh : data.GetMeshes()) triangles += mesh.triangles.size();
    json.Add("kind", "qxr");
    json.Add("ok", ok);
    json.Add("error", "");
    json.Add("adult", false);
    json.Add("textures", uint64_t{data.GetTextureNames().size()});
    json.Add("bones", uint64_t{data.GetBones().size()});
    json.Add("vertices", uint64_t{data.GetVertices().size()});
    json.Add("meshes", uint64_t{data.GetMeshes().size()});
    json.Add("triangles", triangles);
    return ok;
}

int RunInspect(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrimo-tool inspect FILE\n");
        return 2;
    }
    std::string path = filesystem::FromOsPath(argv[1]);
    std::vector<uint8_t> bytes;
    bool isRead = filesystem::ReadWholeFile(path, bytes);
    EFileKind kind = isRead ? DetectKind(bytes) : EFileKind::Unknown;
    // The raw bytes serve only to detect the kind and are released before the reader loads the
    // file again by path.
    bytes = {};
    if (!isRead) {
        std::fprintf(stderr, "orrimo-tool inspect: cannot read %s\n", argv[1]);
    } else if (kind == EFileKind::Unknown) {
        std::fprintf(stderr, "orrimo-tool inspect: %s is not a PMX, VMD, VPD, MQO or QXR file\n",
                     argv[1]);
    }

    CJsonObject json;
    bool ok = false;
    // Every run prints one JSON object, even for unreadable or unknown files, and kind, ok, error
    // and adult are always its first four keys.
    switch (kind) {
        case EFileKind::PMX:
            ok = InspectPMX(path, json);
            break;
        case EFileKind::VMD:
            ok = InspectMotion(path, "vmd", json);
            break;
        case EFileKind::VPD:
            ok = InspectMotion(path, "vpd", json);
            break;
        case EFileKind::MQO:
            ok = InspectMQO(path, json);
            break;
        case EFileKind::QXR:
            ok = InspectQXR(path, json);
            break;
        case EFileKind::Unknown:
            json.Add("kind", "unknown");
            json.Add("ok", false);
            json.Add("error", "");
            json.Add("adult", false);
            break;
    }
    std::printf("%s\n", json.GetText().c_str());
    // Exit code 1 covers unreadable, unrecognised and failed loads alike; 2 is used only for a
    // wrong argument count.
    return ok ? 0 : 1;
}

const CToolCommandRegistration registration({"inspect", "FILE", &RunInspect});

}  // namespace
