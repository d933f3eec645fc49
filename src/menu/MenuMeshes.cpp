/*
 * Loads the menu's board and arrow meshes from Metasequoia files into drawable objects, and keeps
 * the reason for a failure as text. Load releases everything first, reads the board before the
 * arrow and releases both if either fails, so afterwards the object holds both meshes or neither.
 * Of the board it keeps only the size and centre of the "mat1" faces, made into a quad; the arrow
 * keeps its full triangles with per-corner normals.
 */
#include "menu/MenuMeshes.h"

#include "graph/SpriteShader.h"
#include "mmd/MQOObject.h"
#include "model/DebugMesh.h"

#include <algorithm>
#include <cfloat>
#include <vector>

CMenuMeshes::CMenuMeshes() = default;

CMenuMeshes::~CMenuMeshes() = default;

// Overwrites any earlier error with one line, the path and then the reason, and returns false so
// callers can return its result directly.
bool CMenuMeshes::Fail(std::string_view path, const char* reason)
{
    m_errorText = std::string(path) + ": " + reason + "\n";
    return false;
}

bool CMenuMeshes::Load(graph::CGraph& graph, std::string_view itemPath, std::string_view arrowPath)
{
    Release();
    m_errorText.clear();
    // The && stops at a failed board, so the arrow is not read and the error names the item mesh.
    if (LoadBoard(graph, itemPath) && LoadArrow(graph, arrowPath)) return true;
    Release();
    return false;
}

void CMenuMeshes::Release()
{
    m_arrow.reset();
    m_board.reset();
}

bool CMenuMeshes::LoadBoard(graph::CGraph& graph, std::string_view path)
{
    mmd::CMQOObject document;
    if (!document.Load(path)) return Fail(path, "the item mesh could not be read");
    int32_t material = -1;
    for (size_t i = 0; i < document.GetMaterials().size(); ++i) {
        // With no break, the last material named "mat1" wins. When there is none, material stays
        // −1 and the loop below counts no face.
        if (document.GetMaterials()[i].name == kItemMaterial) material = static_cast<int32_t>(i);
    }
    // The board is the extent of the "mat1" faces; the texture spans it whole.
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const mmd::SMQOObject& object : document.GetObjects()) {
        for (const mmd::SMQOTriangle& triangle : object.triangles) {
            if (material < 0 || triangle.material != material) continue;
            for (int32_t vertex : triangle.vertices) {
                const float* p = object.vertices[static_cast<size_t>(vertex)].position;
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], p[axis]);
                    high[axis] = std::max(high[axis], p[axis]);
                }
            }
        }
    }
    // With no counted face the box keeps FLT_MAX as low and −FLT_MAX as high, so width is negative
    // and the check fails. Faces that are flat in x or in y fail as well. Depth plays no part in
    // the size, only in the centre.
    const float width = high[0] - low[0];
    const float height = high[1] - low[1];
    if (!(width > 0.0f) || !(height > 0.0f))
        return Fail(path, "the item mesh has no \"mat1\" face");
    // For example, faces spanning x −0.5 to 1.5 and y 0 to 0.2 give width 2, height 0.2 and a
    // centre at x 0.5, y 0.1.
    m_boardCentre = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    m_board = std::make_unique<CSpriteShader>(&graph);
    if (!m_board->CreateQuad(width, height, 0.0f, false, 0.0f, false, false)) {
        return Fail(path, "the item board could not be created");
    }
    return true;
}

bool CMenuMeshes::LoadArrow(graph::CGraph& graph, std::string_view path)
{
    mmd::CMQOObject document;
    if (!document.Load(path)) return Fail(path, "the arrow mesh could not be read");
    std::vector<geometry::SVector3> positions;
    std::vector<geometry::SVector3> normals;
    std::vector<uint32_t> indices;
    for (const mmd::SMQOObject& object : document.GetObjects()) {
        for (const mmd::SMQOTriangle& triangle : object.triangles) {
            // Vertices are not shared: each corner gets its own position, its own normal and the
            // next index. So N triangles give 3N vertices with indices 0, 1, 2, …, and each corner
            // keeps the normal the document gives it.
            for (int corner = 0; corner < 3; ++corner) {
                const float* p =
                    object.vertices[static_cast<size_t>(triangle.vertices[corner])].position;
                const float* n = triangle.normals[corner];
                indices.push_back(static_cast<uint32_t>(positions.size()));
                positions.push_back({p[0], p[1], p[2]});
                normals.push_back({n[0], n[1], n[2]});
            }
        }
    }
    // A document with no objects, or only objects without triangles, leaves indices empty.
    if (indices.empty()) return Fail(path, "the arrow mesh has no faces");
    m_arrow = std::make_unique<CDebugMesh>();
    if (!m_arrow->CreateTriangles(positions, normals, indices, graph)) {
        return Fail(path, "the arrow could not be created");
    }
    return true;
}
