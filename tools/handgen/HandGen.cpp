// orrimo-handgen FOLDER: writes the hand model RightHand.qxr and its skin texture HandSkin.qxp
// into FOLDER. The hand is a coarse quad cage (a palm and five fingers, each a tube of square
// rings through its joints) refined twice with Catmull-Clark subdivision; every vertex carries
// the weights of the 21 joints of a tracked hand (the wrist, then four joints per finger from
// thumb to little finger), refined with it, of which the four largest are stored.
#include "foundation/FileImageMaker.h"
#include "foundation/MathTypes.h"
#include "recording/PngWriter.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using geometry::SVector3;
using namespace OpenSubdiv;

// Sizes every per-vertex weight array and the joint table; joint 0 is the wrist and finger f's
// link k is joint 1 + 4f + k.
constexpr int kJointCount = 21;
// Two uniform levels turn each cage quad into 16 quads.
constexpr int kRefineLevel = 2;
constexpr const char* kSkinName = "HandSkin";

// A cage or refined vertex: position and one weight per joint, blended as the surface is.
struct SCageVertex {
    SVector3 position{};
    std::array<float, kJointCount> weights{};

    // Clear and AddWithWeight are the calls OpenSubdiv's PrimvarRefiner makes on each destination
    // vertex: Clear first, then one AddWithWeight per contributing source vertex; the pointer
    // argument goes unused.
    void Clear(void* = nullptr)
    {
        position = {};
        weights.fill(0.0f);
    }
    void AddWithWeight(const SCageVertex& source, float weight)
    {
        position = position + source.position * weight;
        // Weights blend with the same stencil as the position, so a vertex between two rings bound
        // to different joints gets a share of each.
        for (int j = 0; j < kJointCount; ++j) weights[j] += source.weights[j] * weight;
    }
};

struct SCage {
    std::vector<SCageVertex> vertices;
    std::vector<std::array<int, 4>> quads;

    // The quad a-b-c-d facing away from `inside`: seen from outside its corners run clockwise,
    // the front of a face in the model files the program reads.
    void AddQuad(std::array<int, 4> q, const SVector3& inside)
    {
        const SVector3& a = vertices[q[0]].position;
        SVector3 centre = (a + vertices[q[1]].position + vertices[q[2]].position +
                           vertices[q[3]].position) *
                          0.25f;
        // Only the first three corners set the normal; reversing turns a-b-c-d into d-c-b-a,
        // flipping the winding while keeping the four corners.
        SVector3 normal = Cross(vertices[q[1]].position - a, vertices[q[2]].position - a);
        if (Dot(normal, centre - inside) < 0.0f) std::reverse(q.begin(), q.end());
        quads.push_back(q);
    }
};

// One ring of a tube: its centre, its direction, its half width and half thickness and the
// joint its four corners follow.
struct SRing {
    SVector3 centre;
    SVector3 direction;
    float halfWidth;
    float halfThickness;
    int joint;
};

// A closed tube through `rings`: quads between neighbouring rings and one cap at each end.
void AddTube(SCage& cage, const std::vector<SRing>& rings)
{
    std::vector<std::array<int, 4>> corners;
    for (const SRing& ring : rings) {
        // side is perpendicular to both +y and the ring's direction, so the direction must not be
        // parallel to +y or the cross product is zero.
        SVector3 side = Normalize(Cross({0, 1, 0}, ring.direction));
        SVector3 up = Cross(ring.direction, side);
        std::array<int, 4> indices{};
        // Corners run around the rectangle as (−,−), (+,−), (+,+), (−,+), so consecutive indices
        // share an edge, which the side quads below rely on.
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int c = 0; c < 4; ++c) {
            SCageVertex vertex;
            vertex.position = ring.centre + side * (signs[c][0] * ring.halfWidth) +
                              up * (signs[c][1] * ring.halfThickness);
            // Each corner belongs fully to its ring's joint; refinement later blends these one-hot
            // weights into smooth ones.
            vertex.weights[ring.joint] = 1.0f;
            indices[c] = static_cast<int>(cage.vertices.size());
            cage.vertices.push_back(vertex);
        }
        corners.push_back(indices);
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        // The midpoint of two neighbouring ring centres lies inside that tube segment, which turns
        // each side quad outward.
        SVector3 inside = (rings[r].centre + rings[r + 1].centre) * 0.5f;
        for (int c = 0; c < 4; ++c) {
            int n = (c + 1) % 4;
            cage.AddQuad({corners[r][c], corners[r][n], corners[r + 1][n], corners[r + 1][c]},
                         inside);
        }
    }
    // The caps reuse the end rings' corners and face away from the neighbouring ring, so a tube
    // needs at least two rings.
    cage.AddQuad(corners.front(), rings[1].centre);
    cage.AddQuad(corners.back(), rings[rings.size() - 2].centre);
}

// The rest pose of a right hand, palm down, fingers along +z, the thumb towards −x; metres.
struct SFinger {
    SVector3 root;
    SVector3 direction;
    std::array<float, 3> lengths;
    float radius;
};

// Thumb first, then index to little finger, matching the joint numbering; each entry holds a root,
// an unnormalised direction, three segment lengths and a radius.
const std::array<SFinger, 5> kFingers = {{
    {{-0.020f, -0.006f, 0.025f}, {-0.55f, -0.15f, 0.82f}, {0.040f, 0.032f, 0.028f}, 0.011f},
    {{-0.027f, 0.0f, 0.090f}, {-0.05f, 0.0f, 1.0f}, {0.040f, 0.025f, 0.020f}, 0.0090f},
    {{-0.009f, 0.0f, 0.093f}, {0.0f, 0.0f, 1.0f}, {0.045f, 0.028f, 0.022f}, 0.0092f},
    {{0.009f, 0.0f, 0.088f}, {0.04f, 0.0f, 1.0f}, {0.042f, 0.026f, 0.021f}, 0.0088f},
    {{0.026f, -0.002f, 0.080f}, {0.10f, 0.0f, 1.0f}, {0.032f, 0.020f, 0.018f}, 0.0078f},
}};

// The 21 joints in the rest pose: the wrist, then each finger's four joints.
std::array<SVector3, kJointCount> RestJoints()
{
    std::array<SVector3, kJointCount> joints{};
    for (int f = 0; f < 5; ++f) {
        SVector3 at = kFingers[f].root;
        SVector3 direction = Normalize(kFingers[f].direction);
        // The root takes joint 1 + 4f and the next three follow the segment lengths along the
        // normalised direction, e.g. the middle finger's joints at z 0.093, 0.138, 0.166, 0.188;
        // joint 0, the wrist, stays at the origin.
        joints[1 + f * 4] = at;
        for (int s = 0; s < 3; ++s) {
            at = at + direction * kFingers[f].lengths[s];
            joints[2 + f * 4 + s] = at;
        }
    }
    return joints;
}

SCage BuildCage(const std::array<SVector3, kJointCount>& joints)
{
    SCage cage;
    // The palm is a three-ring box along z from −0.01 to 0.092, wholly bound to the wrist; each
    // finger tube below gets its own vertices, so the palm and fingers are separate closed pieces.
    AddTube(cage, {{{0, 0, -0.01f}, {0, 0, 1}, 0.026f, 0.015f, 0},
                   {{0, 0, 0.045f}, {0, 0, 1}, 0.040f, 0.016f, 0},
                   {{0, 0, 0.092f}, {0, 0, 1}, 0.040f, 0.013f, 0}});
    for (int f = 0; f < 5; ++f) {
        const SFinger& finger = kFingers[f];
        SVector3 direction = Normalize(finger.direction);
        std::vector<SRing> rings;
        for (int j = 0; j < 4; ++j) {
            // The tip ring binds to the last link's joint through min(j, 2), so each finger's
            // fourth joint gets no weight from the cage.
            const int joint = 1 + f * 4 + std::min(j, 2);
            // The taper shrinks rings by 12 % per joint: the tip ring is 0.64 of the radius wide
            // and 0.85 of that thick, e.g. 0.0070 and 0.0060 for the thumb.
            const float taper = 1.0f - 0.12f * static_cast<float>(j);
            rings.push_back({joints[1 + f * 4 + j], direction, finger.radius * taper,
                             finger.radius * taper * 0.85f, joint});
        }
        AddTube(cage, rings);
    }
    return cage;
}

struct SMesh {
    std::vector<SCageVertex> vertices;
    std::vector<std::array<int, 4>> quads;
};

// Catmull-Clark refinement of the cage, positions and weights alike.
bool Refine(const SCage& cage, SMesh& mesh)
{
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    // Every cage face is a quad, so all face sizes are 4 and the index list is the quads flattened
    // in order.
    std::vector<int> sizes(cage.quads.size(), 4);
    std::vector<Far::Index> indices;
    for (const auto& quad : cage.quads) indices.insert(indices.end(), quad.begin(), quad.end());
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = static_cast<int>(cage.vertices.size());
    descriptor.numFaces = static_cast<int>(cage.quads.size());
    descriptor.numVertsPerFace = sizes.data();
    descriptor.vertIndicesPerFace = indices.data();
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    std::unique_ptr<Far::TopologyRefiner> refiner(
        Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_CATMARK, options)));
    // Invalid topology yields no refiner, which main reports as a refinement failure.
    if (!refiner) return false;
    refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(kRefineLevel));

    // One array holds every level back to back: the cage copy, then level 1, then level 2; each
    // Interpolate reads the previous level and writes just after it, and source ends at the last
    // level.
    std::vector<SCageVertex> all(static_cast<size_t>(refiner->GetNumVerticesTotal()));
    std::copy(cage.vertices.begin(), cage.vertices.end(), all.begin());
    Far::PrimvarRefiner primvars(*refiner);
    SCageVertex* source = all.data();
    for (int level = 1; level <= kRefineLevel; ++level) {
        SCageVertex* target = source + refiner->GetLevel(level - 1).GetNumVertices();
        primvars.Interpolate(level, source, target);
        source = target;
    }
    const Far::TopologyLevel& last = refiner->GetLevel(kRefineLevel);
    mesh.vertices.assign(source, source + last.GetNumVertices());
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        Far::ConstIndexArray face = last.GetFaceVertices(f);
        // Catmull-Clark faces are all quads after one level, so a non-quad stops the run rather
        // than writing a wrong index list.
        if (face.size() != 4) return false;
        mesh.quads.push_back({face[0], face[1], face[2], face[3]});
    }
    return true;
}

void WriteFloats(fileimage::CFileImageMaker& maker, std::initializer_list<float> values)
{
    for (float value : values) maker.WriteFloat(value);
}

std::vector<uint8_t> MakeQXR(const SMesh& mesh, const std::array<SVector3, kJointCount>& joints)
{
    static const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    fileimage::CFileImageMaker maker;
    maker.WriteBytes("QXR\0", 4);
    maker.WriteUInt32(0);
    maker.WriteInt32(1);
    // The skin name here is the base name main also gives the texture file.
    maker.WriteString(kSkinName);

    maker.WriteInt32(kJointCount);
    for (int j = 0; j < kJointCount; ++j) {
        // For a finger joint, j = 6 gives finger 1 and link 1, named Index1 with parent 5; every
        // link 0 hangs from the wrist, and the wrist has parent −1.
        const int finger = (j - 1) / 4, link = (j - 1) % 4;
        maker.WriteString(j == 0 ? std::string("Wrist")
                                 : kFingerNames[finger] + std::to_string(link));
        maker.WriteInt32(j == 0 ? -1 : (link == 0 ? 0 : j - 1));
        // Each joint gets its rest position and an identity rotation quaternion.
        WriteFloats(maker, {joints[j].x, joints[j].y, joints[j].z, 0, 0, 0, 1});
    }

    // Normals: the area-weighted normals of the faces around each vertex.
    std::vector<SVector3> normals(mesh.vertices.size());
    for (const auto& q : mesh.quads) {
        const SVector3& a = mesh.vertices[q[0]].position;
        // The two triangles' cross products add up to twice the quad's area along its normal, so
        // bigger faces weigh more in each corner's sum.
        SVector3 n = Cross(mesh.vertices[q[1]].position - a, mesh.vertices[q[2]].position - a) +
                     Cross(mesh.vertices[q[2]].position - a, mesh.vertices[q[3]].position - a);
        for (int c : q) normals[c] = normals[c] + n;
    }
    maker.WriteInt32(static_cast<int32_t>(mesh.vertices.size()));
    maker.WriteBytes("\0\0\0", 3);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const SCageVertex& vertex = mesh.vertices[v];
        SVector3 n = Normalize(normals[v]);
        // Every vertex shares the texture coordinate 0.5, 0.5, so the whole hand samples the
        // middle of the skin texture.
        WriteFloats(maker, {vertex.position.x, vertex.position.y, vertex.position.z, n.x, n.y,
                            n.z, 0.5f, 0.5f});
        std::array<int, kJointCount> order{};
        std::iota(order.begin(), order.end(), 0);
        // The four largest weights come first; ties have no fixed order.
        std::partial_sort(order.begin(), order.begin() + 4, order.end(),
                          [&](int a, int b) { return vertex.weights[a] > vertex.weights[b]; });
        float sum = 0.0f;
        // Negatives count as zero and the four are rescaled to sum to 1: 0.6, 0.3, 0.05, 0 become
        // 0.632, 0.316, 0.053, 0; if all four are zero the first joint takes weight 1.
        for (int k = 0; k < 4; ++k) sum += std::max(vertex.weights[order[k]], 0.0f);
        for (int k = 0; k < 4; ++k) maker.WriteInt32(order[k]);
        for (int k = 0; k < 4; ++k) {
            maker.WriteFloat(sum > 0.0f ? std::max(vertex.weights[order[k]], 0.0f) / sum
                                        : (k == 0 ? 1.0f : 0.0f));
        }
    }

    // One mesh, then its triangle count, two per quad; a-b-c and a-c-d keep the quad's winding.
    maker.WriteInt32(1);
    maker.WriteInt32(static_cast<int32_t>(mesh.quads.size() * 2));
    for (const auto& q : mesh.quads) {
        for (int c : {q[0], q[1], q[2], q[0], q[2], q[3]}) maker.WriteInt32(c);
    }
    return maker.GetBytes();
}

// A plain skin tone, lighter towards the top rows.
std::vector<uint8_t> MakeSkin()
{
    constexpr int kSize = 16;
    // Alpha stays 255 from the fill; each row is one step darker per channel, from (240, 200, 175)
    // at row 0 to (225, 185, 160) at row 15.
    std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(240 - y);
            p[1] = static_cast<uint8_t>(200 - y);
            p[2] = static_cast<uint8_t>(175 - y);
        }
    }
    std::vector<uint8_t> file;
    // An encoding failure returns an empty vector, which main treats as a write failure.
    if (!CPngWriter().Encode(rgba.data(), kSize, kSize, kSize * 4, true, file)) file.clear();
    return file;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream state reports both a file that could not be opened and a short write.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrimo-handgen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    // A folder that cannot be made is not reported here; it shows up as a failed file write below.
    std::filesystem::create_directories(folder, error);
    const std::array<SVector3, kJointCount> joints = RestJoints();
    SMesh mesh;
    if (!Refine(BuildCage(joints), mesh)) {
        std::fprintf(stderr, "orrimo-handgen: the hand cage could not be refined\n");
        return 1;
    }
    std::vector<uint8_t> skin = MakeSkin();
    // The skin must have encoded before anything is written, and a failed QXR write skips the skin
    // file.
    if (skin.empty() || !WriteBytes(folder + "/RightHand.qxr", MakeQXR(mesh, joints)) ||
        !WriteBytes(folder + "/" + kSkinName + ".qxp", skin)) {
        std::fprintf(stderr, "orrimo-handgen: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
