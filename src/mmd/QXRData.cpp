/*
 * Parses a QXR file image into texture names, bones, vertices and per-material meshes. Load reads
 * the whole file and LoadFromMemory takes a caller's buffer; both clear first and then go through
 * Parse. Parse wraps ReadContents and clears every list when it fails or throws a std::exception,
 * so a failed load leaves no partial data. ReadContents reads the sections in a fixed order: magic
 * and header padding, texture names, bones, a raw vertex block, then the meshes. Every count is
 * checked against the remaining bytes before any resize, so a corrupt count fails instead of
 * causing a huge allocation.
 */
#include "mmd/QXRData.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileSystem.h"

#include <cstddef>
#include <cstring>
#include <exception>

namespace mmd {
namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kHeaderPadding = 4;       // not read
constexpr size_t kVertexCountPadding = 3;  // not read
// The smallest bone record is one byte counted for the name, the int32 parent and seven floats: 1
// + 4 + 28 = 33 bytes.
constexpr size_t kMinimumBoneSize = 1 + 4 + 7 * sizeof(float);
constexpr size_t kVertexSize = 64;
constexpr size_t kTriangleSize = 3 * sizeof(int32_t);

// These asserts let vertices and triangles be copied as raw byte blocks straight into the vectors;
// any change to the struct layout fails to compile instead of misreading the file.
static_assert(sizeof(SQXRVertex) == kVertexSize);
static_assert(sizeof(SQXRTriangle) == kTriangleSize);
// ReadFloats(position, 7) fills position and then rotation, so rotation must directly follow
// position.
static_assert(offsetof(SQXRBone, rotation) == offsetof(SQXRBone, position) + 3 * sizeof(float));

// An int32 count; zero or less means none. False when even the smallest records could not
// fit in what remains.
bool ReadCount(fileimage::CFileImageAnalyser& reader, size_t minimumRecordSize, size_t& count)
{
    int32_t stored;
    if (!reader.ReadInt32(stored)) return false;
    count = stored > 0 ? static_cast<size_t>(stored) : 0;
    // Dividing the remaining bytes avoids overflowing count times size; for example, 10 bones with
    // 200 bytes left gives 200 / 33 = 6, so the read fails.
    return count <= reader.GetRemaining() / minimumRecordSize;
}

}  // namespace

bool CQXRData::IsQXRData(const uint8_t* data, size_t size)
{
    if (size < kMagicSize) return false;
    // The magic is compared only up to the first zero byte in the four-byte field, so "QXR"
    // followed by a zero matches, while four non-zero bytes never equal the three-character "QXR".
    const void* zero = std::memchr(data, 0, kMagicSize);
    size_t length =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : kMagicSize;
    return std::string_view(reinterpret_cast<const char*>(data), length) == "QXR";
}

bool CQXRData::Load(std::string_view path)
{
    Clear();
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    return Parse(bytes.data(), bytes.size());
}

bool CQXRData::LoadFromMemory(const uint8_t* data, size_t size)
{
    Clear();
    return Parse(data, size);
}

void CQXRData::Clear()
{
    m_textureNames = {};
    m_bones = {};
    m_vertices = {};
    m_meshes = {};
}

bool CQXRData::Parse(const uint8_t* data, size_t size)
{
    bool parsed = false;
    try {
        parsed = ReadContents(data, size);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) Clear();
    return parsed;
}

bool CQXRData::ReadContents(const uint8_t* data, size_t size)
{
    if (!IsQXRData(data, size)) return false;
    fileimage::CFileImageAnalyser reader(data, size);
    if (!reader.Skip(kMagicSize + kHeaderPadding)) return false;

    size_t count;
    if (!ReadCount(reader, 1, count)) return false;
    m_textureNames.resize(count);
    for (std::string& name : m_textureNames) {
        if (!reader.ReadString(name)) return false;
    }

    if (!ReadCount(reader, kMinimumBoneSize, count)) return false;
    m_bones.resize(count);
    for (SQXRBone& bone : m_bones) {
        // position and rotation are seven floats in a row
        if (!reader.ReadString(bone.name) || !reader.ReadInt32(bone.parent) ||
            !reader.ReadFloats(bone.position, 7)) {
            return false;
        }
    }

    // The padding is skipped after the count, so the count has to be checked again against what
    // remains, this time per 64-byte vertex.
    if (!ReadCount(reader, 1, count) || !reader.Skip(kVertexCountPadding)) return false;
    if (count > reader.GetRemaining() / kVertexSize) return false;
    m_vertices.resize(count);
    if (!reader.ReadBytes(m_vertices.data(), count * kVertexSize)) return false;

    int32_t meshCount;
    // Unlike the other sections, at least one mesh is required; zero or a negative count fails.
    if (!reader.ReadInt32(meshCount) || meshCount <= 0) return false;
    // Each mesh holds at least its own int32 triangle count, so the mesh count is bounded by the
    // remaining bytes divided by 4.
    if (static_cast<size_t>(meshCount) > reader.GetRemaining() / sizeof(int32_t)) return false;
    m_meshes.resize(static_cast<size_t>(meshCount));
    for (SQXRMesh& mesh : m_meshes) {
        if (!ReadCount(reader, kTriangleSize, count)) return false;
        mesh.triangles.resize(count);
        if (!reader.ReadBytes(mesh.triangles.data(), count * kTriangleSize)) return false;
    }
    return true;
}

}  // namespace mmd
