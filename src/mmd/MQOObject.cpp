/*
 * Parses the text form of a Metasequoia document into materials and objects by recursive descent
 * over a CTokenFile. Load and LoadFromMemory clear the result first, then Parse runs ReadDocument,
 * which dispatches on each top-level chunk word until "Eof". Materials and objects are appended as
 * their chunks finish, and smooth normals are formed for every object only when "Eof" is reached.
 * Any failure or thrown std::exception clears everything, so a caller sees either a full result or
 * empty lists.
 */
#include "mmd/MQOObject.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace mmd {
namespace {

constexpr std::string_view kSignature = "Metasequoia Document";

// The fewest bytes a number in a list can take ("0" and a separator); bounds reservations
// by the size of the document.
constexpr size_t kMinimumNumberBytes = 2;

// Stops at the first failing read; values read before it stay written.
bool ReadFloats(CTokenFile& tokens, float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!tokens.ReadFloat(values[i])) return false;
    }
    return true;
}

// "(" values ")" after an attribute word.
template <typename TReadValues>
bool ReadParenthesised(CTokenFile& tokens, TReadValues readValues)
{
    // The short-circuit order matters: the values are read only after "(" matched, and ")" is
    // expected only if all of them read.
    return tokens.Expect("(") && readValues() && tokens.Expect(")");
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    for (std::string_view candidate : words) {
        if (word == candidate) return true;
    }
    return false;
}

void Cross(const float* a, const float* b, float* result)
{
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
}

// Unit length; a zero vector stays zero.
void Normalize(float* vector)
{
    float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
    // Only an exact zero length is left alone, so a degenerate triangle keeps a zero normal
    // instead of dividing by zero.
    if (length == 0.0f) return;
    for (int i = 0; i < 3; ++i) vector[i] /= length;
}

}  // namespace

bool CMQOObject::IsDocument(const uint8_t* data, size_t size)
{
    // `data` is read only when `size` covers the whole signature.
    return size >= kSignature.size() &&
           std::memcmp(data, kSignature.data(), kSignature.size()) == 0;
}

bool CMQOObject::Load(std::string_view path)
{
    // Clearing first means a file that fails to open leaves empty lists.
    Clear();
    CTokenFile tokens;
    if (!tokens.Open(path)) return false;
    return Parse(tokens);
}

bool CMQOObject::LoadFromMemory(const uint8_t* data, size_t size)
{
    Clear();
    CTokenFile tokens;
    tokens.AttachMemory(data, data + size);
    return Parse(tokens);
}

void CMQOObject::Clear()
{
    m_materials = {};
    m_objects = {};
    m_dataSize = 0;
}

bool CMQOObject::Parse(CTokenFile& tokens)
{
    bool parsed = false;
    try {
        // ReadDocument appends as it goes, so without the Clear below a failure part-way would
        // leave partial lists.
        parsed = ReadDocument(tokens);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) Clear();
    return parsed;
}

bool CMQOObject::ReadDocument(CTokenFile& tokens)
{
    // Set before any chunk is read because ReadVertices uses it to cap reservations.
    m_dataSize = tokens.GetDataSize();
    // The signature is checked on the raw image; the tokenizer then reads the same words again,
    // and ReadHeaderLine consumes them.
    if (!IsDocument(tokens.GetData(), tokens.GetDataSize())) return false;
    std::string word;
    while (tokens.ReadToken(word)) {
        bool isRead;
        if (word == "Metasequoia") {
            isRead = ReadHeaderLine(tokens);
        } else if (word == "IncludeXml") {
            // The single token after this word is read and discarded.
            isRead = tokens.ReadToken(word);
        } else if (word == "Scene") {
            isRead = SkipNestedBlock(tokens);
        } else if (word == "Thumbnail") {
            isRead = SkipThumbnail(tokens);
        } else if (word == "Material") {
            isRead = ReadMaterials(tokens);
        } else if (word == "Object") {
            isRead = ReadObject(tokens);
        } else if (word == "Eof") {
            // Normals are formed only once the whole document has read; a text ending before "Eof"
            // gets none and is rejected anyway.
            for (SMQOObject& object : m_objects) FormNormals(object);
            return true;
        } else {
            // An unknown chunk word rejects the whole document rather than being skipped.
            isRead = false;
        }
        if (!isRead) return false;
    }
    return false;  // the text ended before "Eof"
}

bool CMQOObject::ReadHeaderLine(CTokenFile& tokens)
{
    float version;
    // The version number is read to move past it but is not checked.
    return tokens.Expect("Document") && tokens.Expect("Format") && tokens.Expect("Text") &&
           tokens.Expect("Ver") && tokens.ReadFloat(version);
}

bool CMQOObject::SkipNestedBlock(CTokenFile& tokens)
{
    if (!tokens.Expect("{")) return false;
    std::string token;
    // Counting braces lets nested blocks inside the skipped chunk pass; if the text ends before
    // the depth returns to zero, the skip fails.
    int depth = 1;
    while (depth > 0) {
        if (!tokens.ReadToken(token)) return false;
        if (token == "{") ++depth;
        if (token == "}") --depth;
    }
    return true;
}

// The thumbnail's rows hold no braces, so it ends at its first "}".
bool CMQOObject::SkipThumbnail(CTokenFile& tokens)
{
    // Tokens before the opening brace, the thumbnail's parameters, are skipped unchecked.
    std::string token;
    do {
        if (!tokens.ReadToken(token)) return false;
    } while (token != "{");
    do {
        if (!tokens.ReadToken(token)) return false;
    } while (token != "}");
    return true;
}

// Sets `isAttribute` false, reading nothing, when `word` is no material attribute.
bool CMQOObject::ReadMaterialAttribute(CTokenFile& tokens, const std::string& word,
                                       SMQOMaterial& material, bool& isAttribute)
{
    // Stays true on every matching branch; it is cleared only at the end, when no attribute word
    // matched.
    isAttribute = true;
    int32_t integer;
    float ignored[3];
    std::string text;
    // These integer attributes are read and dropped.
    if (IsOneOf(word, {"shader", "vcol", "proj_type"})) {
        return ReadParenthesised(tokens, [&] { return tokens.ReadInt(integer); });
    }
    if (word == "col")
        return ReadParenthesised(tokens, [&] { return ReadFloats(tokens, material.color, 4); });
    if (word == "dif")
        return ReadParenthesised(tokens, [&] { return tokens.ReadFloat(material.diffuse); });
    if (word == "amb")
        return ReadParenthesised(tokens, [&] { return tokens.ReadFloat(material.ambient); });
    if (word == "emi")
        return ReadParenthesised(tokens, [&] { return tokens.ReadFloat(material.emissive); });
    if (word == "spc")
        return ReadParenthesised(tokens, [&] { return tokens.ReadFloat(material.specular); });
    if (word == "power")
        return ReadParenthesised(tokens, [&] { return tokens.ReadFloat(material.power); });
    if (word == "tex")
        return ReadParenthesised(tokens, [&] { return tokens.ReadToken(material.texture); });
    // Read as one token and discarded.
    if (IsOneOf(word, {"aplane", "bump"})) {
        return ReadParenthesised(tokens, [&] { return tokens.ReadToken(text); });
    }
    // Three floats read and dropped.
    if (IsOneOf(word, {"proj_pos", "proj_scale", "proj_angle"})) {
        return ReadParenthesised(tokens, [&] { return ReadFloats(tokens, ignored, 3); });
    }
    isAttribute = false;
    return true;
}

// Each material is a name followed by attributes; the first word that is no attribute is the
// next material's name, and after the last material it must close the chunk.
bool CMQOObject::ReadMaterials(CTokenFile& tokens)
{
    int32_t count;
    // Example: "Material 2 { a col(...) b dif(...) }" reads name a and its col, then b ends a; b
    // reads dif, then "}" ends b, and the final check passes.
    if (!tokens.ReadInt(count) || !tokens.Expect("{")) return false;
    std::string word;
    // The first name is read before the loop; each later name is the non-attribute word that ended
    // the previous material.
    if (!tokens.ReadToken(word)) return false;
    for (int32_t i = 0; i < count; ++i) {
        SMQOMaterial material;
        material.name = word;
        bool isAttribute = true;
        while (isAttribute) {
            if (!tokens.ReadToken(word)) return false;
            if (!ReadMaterialAttribute(tokens, word, material, isAttribute)) return false;
        }
        m_materials.push_back(std::move(material));
    }
    // A count smaller than the materials present leaves a name here instead of "}", which rejects
    // the chunk. A zero or negative count requires "}" straight after "{".
    return word == "}";
}

bool CMQOObject::ReadObject(CTokenFile& tokens)
{
    SMQOObject object;
    if (!tokens.ReadToken(object.name) || !tokens.Expect("{")) return false;
    std::string word;
    int32_t integer;
    float ignored[3];
    while (tokens.ReadToken(word)) {
        bool isRead;
        if (word == "}") {
            // Corners are checked against this object's own vertices when its chunk closes and
            // before it is kept; FormNormals relies on this to index vertices without checks.
            if (!HasValidCorners(object)) return false;
            m_objects.push_back(std::move(object));
            return true;
        }
        // Object settings that take one integer each are read and discarded.
        if (IsOneOf(word, {"depth", "folding", "patch", "segment", "visible", "locking", "shading",
                           "color_type", "mirror", "mirror_axis", "normal_weight"})) {
            isRead = tokens.ReadInt(integer);
        } else if (word == "facet") {
            isRead = tokens.ReadFloat(ignored[0]);
        } else if (word == "translation") {
            // "translation" must come before "vertex" for ReadVertices to subtract it; if read
            // afterwards it changes only the stored field.
            isRead = ReadFloats(tokens, object.translation, 3);
        } else if (IsOneOf(word, {"color", "scale", "rotation"})) {
            isRead = ReadFloats(tokens, ignored, 3);
        } else if (word == "vertex") {
            isRead = ReadVertices(tokens, object);
        } else if (word == "face") {
            isRead = ReadFaces(tokens, object);
        } else {
            // An unknown word inside an object rejects the document.
            isRead = false;
        }
        if (!isRead) return false;
    }
    // The text ended before the object's closing brace.
    return false;
}

// The translation read so far is taken off, and z is reversed into the program's frame.
bool CMQOObject::ReadVertices(CTokenFile& tokens, SMQOObject& object)
{
    int32_t count;
    if (!tokens.ReadInt(count) || !tokens.Expect("{")) return false;
    if (count > 0) {
        // The reservation is capped by how many three-number vertices the whole image could hold;
        // for example, a 600-byte document caps it at 100. The loop still pushes up to `count`
        // vertices while reads succeed.
        size_t fitting = m_dataSize / (3 * kMinimumNumberBytes);
        object.vertices.reserve(object.vertices.size() +
                                std::min(static_cast<size_t>(count), fitting));
    }
    const float* t = object.translation;
    for (int32_t i = 0; i < count; ++i) {
        float p[3];
        if (!ReadFloats(tokens, p, 3)) return false;
        // Example: a point with z = 5 and translation z = 2 is stored with z = 2 - 5 = -3, while x
        // and y simply have the translation subtracted.
        object.vertices.push_back({{p[0] - t[0], p[1] - t[1], t[2] - p[2]}});
    }
    return tokens.Expect("}");
}

bool CMQOObject::ReadFaces(CTokenFile& tokens, SMQOObject& object)
{
    int32_t count;
    if (!tokens.ReadInt(count) || !tokens.Expect("{")) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadFace(tokens, object)) return false;
    }
    return tokens.Expect("}");
}

// n "V" (...) ["M" (m)] ["UV" (u v ...)] ["COL" (c ...)]; a face of n corners becomes n - 2
// triangles fanned from its first corner.
bool CMQOObject::ReadFace(CTokenFile& tokens, SMQOObject& object)
{
    int32_t cornerCount;
    // Counts outside 0 … kMaxFaceCorners are rejected because the fixed arrays below hold at most
    // that many corners.
    if (!tokens.ReadInt(cornerCount) || cornerCount < 0 || cornerCount > kMaxFaceCorners)
        return false;
    int32_t corners[kMaxFaceCorners];
    // UVs default to zero and colours to 0xFFFFFFFF for corners whose face gives none.
    float uv[kMaxFaceCorners * 2] = {};
    uint32_t colors[kMaxFaceCorners];
    std::fill(colors, colors + kMaxFaceCorners, 0xFFFFFFFFu);
    int32_t material = -1;
    size_t n = static_cast<size_t>(cornerCount);

    // "V" is required. "M", "UV" and "COL" are each tried once, in this order, so they must appear
    // in it.
    if (!tokens.Expect("V") || !ReadParenthesised(tokens, [&] {
            for (size_t i = 0; i < n; ++i) {
                if (!tokens.ReadInt(corners[i])) return false;
            }
            return true;
        })) {
        return false;
    }
    // An "M" without a readable "(index)" rejects the face; a face with no "M" keeps material -1.
    if (tokens.Expect("M") &&
        !ReadParenthesised(tokens, [&] { return tokens.ReadInt(material); })) {
        return false;
    }
    if (tokens.Expect("UV") &&
        !ReadParenthesised(tokens, [&] { return ReadFloats(tokens, uv, 2 * n); })) {
        return false;
    }
    if (tokens.Expect("COL") && !ReadParenthesised(tokens, [&] {
            for (size_t i = 0; i < n; ++i) {
                if (!tokens.ReadUnsigned(colors[i])) return false;
            }
            return true;
        })) {
        return false;
    }
    // Example: a quad with corners 0,1,2,3 yields (0,1,2) and (0,2,3); faces with fewer than three
    // corners add nothing.
    for (size_t i = 0; i + 2 < n; ++i) {
        SMQOTriangle triangle;
        const size_t fan[3] = {0, i + 1, i + 2};
        for (int k = 0; k < 3; ++k) {
            triangle.vertices[k] = corners[fan[k]];
            // UVs come per corner as u,v pairs but are stored as three u values followed by three
            // v values.
            triangle.uv[k] = uv[fan[k] * 2];
            triangle.uv[3 + k] = uv[fan[k] * 2 + 1];
            triangle.colors[k] = colors[fan[k]];
        }
        triangle.material = material;
        object.triangles.push_back(triangle);
    }
    return true;
}

// Every corner must name a vertex of its own object.
bool CMQOObject::HasValidCorners(const SMQOObject& object)
{
    // int64 keeps the comparison exact even for a vertex count beyond int32.
    const int64_t vertexCount = static_cast<int64_t>(object.vertices.size());
    for (const SMQOTriangle& triangle : object.triangles) {
        for (int32_t vertex : triangle.vertices) {
            if (vertex < 0 || vertex >= vertexCount) return false;
        }
    }
    return true;
}

// Smooth normals over the whole object: each vertex takes the unit sum of the face normals of
// the triangles that use it, and every corner takes its vertex's normal.
void CMQOObject::FormNormals(SMQOObject& object)
{
    // SMQOVertex is reused as a three-float accumulator that starts at zero.
    std::vector<SMQOVertex> sums(object.vertices.size(), SMQOVertex{{0.0f, 0.0f, 0.0f}});
    for (SMQOTriangle& triangle : object.triangles) {
        const float* p0 = object.vertices[triangle.vertices[0]].position;
        const float* p1 = object.vertices[triangle.vertices[1]].position;
        const float* p2 = object.vertices[triangle.vertices[2]].position;
        float edge1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        // edge2 runs from p1 to p2, so edge1 × edge2 follows the winding of the corner order.
        float edge2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        Cross(edge1, edge2, triangle.faceNormal);
        Normalize(triangle.faceNormal);
        for (int32_t vertex : triangle.vertices) {
            for (int i = 0; i < 3; ++i) sums[vertex].position[i] += triangle.faceNormal[i];
        }
    }
    // Vertices used by no triangle, or whose face normals cancel, keep a zero normal.
    for (SMQOVertex& sum : sums) Normalize(sum.position);
    for (SMQOTriangle& triangle : object.triangles) {
        for (int k = 0; k < 3; ++k) {
            // Each corner copies its vertex's normal, so corners sharing a vertex get the same
            // normal on every face.
            std::memcpy(triangle.normals[k], sums[triangle.vertices[k]].position,
                        sizeof(float) * 3);
        }
    }
}

}  // namespace mmd
