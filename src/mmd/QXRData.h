// The contents of one QXR file, the program's own binary model format with a skeleton and
// skin weights: texture names, bones, vertices and per-material triangle lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mmd {

struct SQXRBone {
    std::string name;
    int32_t parent;  // -1 for a root
    float position[3];
    float rotation[4];  // quaternion x, y, z, w
};

struct SQXRVertex {
    float position[3];
    float normal[3];
    float u;
    float v;
    int32_t bones[4];  // as stored; the model builder reports ones outside the skeleton
    float weights[4];
};

struct SQXRTriangle {
    int32_t vertices[3];
};

// Mesh i is drawn with the material of texture name i.
struct SQXRMesh {
    std::vector<SQXRTriangle> triangles;
};

class CQXRData {
public:
    CQXRData() = default;
    virtual ~CQXRData() = default;

    bool Load(std::string_view path);
    // Parses a file image held by the caller.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    void Clear();

    // True when the image starts with the QXR magic.
    static bool IsQXRData(const uint8_t* data, size_t size);

    const std::vector<std::string>& GetTextureNames() const { return m_textureNames; }
    const std::vector<SQXRBone>& GetBones() const { return m_bones; }
    const std::vector<SQXRVertex>& GetVertices() const { return m_vertices; }
    const std::vector<SQXRMesh>& GetMeshes() const { return m_meshes; }

private:
    bool Parse(const uint8_t* data, size_t size);
    bool ReadContents(const uint8_t* data, size_t size);

    std::vector<std::string> m_textureNames;
    std::vector<SQXRBone> m_bones;
    std::vector<SQXRVertex> m_vertices;
    std::vector<SQXRMesh> m_meshes;
};

}  // namespace mmd
