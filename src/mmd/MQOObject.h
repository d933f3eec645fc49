// A Metasequoia document (MQO text format) as read: materials and objects with their
// vertices, fanned triangles and per-object smooth normals. The polygon model builds from it.
#pragma once

#include "foundation/TokenFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mmd {

struct SMQOMaterial {
    std::string name;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // "col"
    float diffuse = 0.0f;                       // "dif"
    float ambient = 0.0f;                       // "amb"
    float emissive = 0.0f;                      // "emi"
    float specular = 0.0f;                      // "spc"
    float power = 0.0f;                         // "power"
    std::string texture;                        // "tex"
};

struct SMQOVertex {
    float position[3];
};

struct SMQOTriangle {
    int32_t vertices[3];
    int32_t material = -1;  // -1 when the face names no material
    float faceNormal[3] = {};
    float normals[3][3] = {};
    float uv[6] = {};  // u of the three corners, then v of the three corners
    uint32_t colors[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

struct SMQOObject {
    std::string name;
    float translation[3] = {};
    // Stored with the translation taken off and the z axis reversed.
    std::vector<SMQOVertex> vertices;
    std::vector<SMQOTriangle> triangles;
};

class CMQOObject {
public:
    static constexpr int kMaxFaceCorners = 8;

    CMQOObject() = default;
    virtual ~CMQOObject() = default;

    bool Load(std::string_view path);
    // Parses a document held by the caller.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    void Clear();

    // True when the image starts as a Metasequoia document does.
    static bool IsDocument(const uint8_t* data, size_t size);

    const std::vector<SMQOMaterial>& GetMaterials() const { return m_materials; }
    const std::vector<SMQOObject>& GetObjects() const { return m_objects; }

private:
    bool Parse(CTokenFile& tokens);
    bool ReadDocument(CTokenFile& tokens);
    bool ReadHeaderLine(CTokenFile& tokens);
    bool SkipNestedBlock(CTokenFile& tokens);
    bool SkipThumbnail(CTokenFile& tokens);
    bool ReadMaterials(CTokenFile& tokens);
    bool ReadMaterialAttribute(CTokenFile& tokens, const std::string& word, SMQOMaterial& material,
                               bool& isAttribute);
    bool ReadObject(CTokenFile& tokens);
    bool ReadVertices(CTokenFile& tokens, SMQOObject& object);
    bool ReadFaces(CTokenFile& tokens, SMQOObject& object);
    bool ReadFace(CTokenFile& tokens, SMQOObject& object);
    static bool HasValidCorners(const SMQOObject& object);
    static void FormNormals(SMQOObject& object);

    std::vector<SMQOMaterial> m_materials;
    std::vector<SMQOObject> m_objects;
    size_t m_dataSize = 0;
};

}  // namespace mmd
