/*
 * Samples parametric surfaces into one shared vertex list and per-material triangle lists for a
 * PMX mesh. Add evaluates the surface's function on a grid of rows + 1 by columns + 1 points and
 * appends one vertex per point. It then calls AddTriangles, which picks one winding for the whole
 * surface, and FormNormals, which reads those new triangles back, so that order is required.
 * GetFaceIndices and GetIndexCounts walk the lists in the same material order.
 */
#include "MeshBuilder.h"

using geometry::SVector3;

namespace {

SVector3 PositionOf(const mmd::SPMXVertex& vertex)
{
    return {vertex.position[0], vertex.position[1], vertex.position[2]};
}

SVector3 AreaNormal(const SVector3& a, const SVector3& b, const SVector3& c)
{
    return geometry::Cross(b - a, c - a);
}

}  // namespace

// One index list per material; a surface's material must lie in 0 ... materialCount - 1, because
// it indexes this list unchecked.
CMeshBuilder::CMeshBuilder(int materialCount) : m_indices(static_cast<size_t>(materialCount)) {}

SSurfaceRange CMeshBuilder::Add(const SSurface& surface)
{
    const int32_t first = static_cast<int32_t>(m_vertices.size());
    for (int row = 0; row <= surface.rows; ++row) {
        // s and t run from 0 to 1 inclusive, so rows and columns must be at least 1; with rows =
        // 4, t takes 0, 0.25, 0.5, 0.75 and 1.
        float t = static_cast<float>(row) / static_cast<float>(surface.rows);
        SVector3 seamPosition;
        for (int column = 0; column <= surface.columns; ++column) {
            float s = static_cast<float>(column) / static_cast<float>(surface.columns);
            SSurfacePoint point = surface.point(s, t);
            // Only the position is copied to the closing column; its u, v and skin keep their s =
            // 1 values, so the texture can run to the cell's edge across the seam.
            if (column == 0) seamPosition = point.position;
            // Both seam columns must sit exactly together, or the surface shows a crack.
            if (surface.isWrapped && column == surface.columns) point.position = seamPosition;

            mmd::SPMXVertex vertex{};
            vertex.position[0] = point.position.x;
            vertex.position[1] = point.position.y;
            vertex.position[2] = point.position.z;
            // Maps the point's 0 ... 1 place into the cell: with u0 = 0.25, u1 = 0.5 and point.u =
            // 0.5, u becomes 0.375.
            vertex.u = surface.cell.u0 + point.u * (surface.cell.u1 - surface.cell.u0);
            vertex.v = surface.cell.v0 + point.v * (surface.cell.v1 - surface.cell.v0);
            const SSkin& skin = point.skin;
            // One bone is enough when there is no second bone, the first carries full weight, or
            // both name the same bone; bone0 = bone1 = 3 with weight0 = 0.6 becomes BDEF1 on bone
            // 3 with weight 1, while distinct bones with weight0 = 0.7 get 0.7 and 0.3.
            bool isSingle = skin.bone1 < 0 || skin.weight0 >= 1.0f || skin.bone0 == skin.bone1;
            vertex.weightType = isSingle ? mmd::PMX_WEIGHT_BDEF1 : mmd::PMX_WEIGHT_BDEF2;
            vertex.bones[0] = skin.bone0;
            vertex.bones[1] = isSingle ? 0 : skin.bone1;
            vertex.weights[0] = isSingle ? 1.0f : skin.weight0;
            vertex.weights[1] = isSingle ? 0.0f : 1.0f - skin.weight0;
            vertex.edgeScale = 1.0f;
            m_vertices.push_back(vertex);
        }
    }
    AddTriangles(surface, first);
    FormNormals(surface, first);
    return {first, static_cast<int32_t>(m_vertices.size()) - first};
}

void CMeshBuilder::AddTriangles(const SSurface& surface, int32_t first)
{
    const int stride = surface.columns + 1;
    auto at = [&](int row, int column) { return first + row * stride + column; };
    auto position = [&](int32_t index) {
        return PositionOf(m_vertices[static_cast<size_t>(index)]);
    };

    // The centre is the mean of this surface's vertices only, with seam and pole duplicates
    // included, and stands for the inside when no facing is given.
    SVector3 centre;
    for (size_t i = static_cast<size_t>(first); i < m_vertices.size(); ++i) {
        centre = centre + PositionOf(m_vertices[i]);
    }
    centre = centre * (1.0f / static_cast<float>(m_vertices.size() - static_cast<size_t>(first)));

    // Which way the quads' natural winding faces, against the outward side.
    float score = 0.0f;
    for (int row = 0; row < surface.rows; ++row) {
        for (int column = 0; column < surface.columns; ++column) {
            SVector3 a = position(at(row, column));
            SVector3 b = position(at(row, column + 1));
            SVector3 c = position(at(row + 1, column));
            SVector3 d = position(at(row + 1, column + 1));
            // Area-weighted normals of the quad's two triangles, in the same corner order used
            // below, so larger quads weigh more in the vote.
            SVector3 normal = AreaNormal(a, b, d) + AreaNormal(a, d, c);
            SVector3 outward = surface.facing ? *surface.facing : (a + d) * 0.5f - centre;
            score += geometry::Dot(normal, outward);
        }
    }
    // One vote for the whole surface: if the natural winding mostly points inward, every triangle
    // swaps its second and third corners.
    const bool isFlipped = score < 0.0f;

    std::vector<int32_t>& indices = m_indices[static_cast<size_t>(surface.material)];
    auto triangle = [&](int32_t a, int32_t b, int32_t c) {
        // Triangles with next to no area, such as those meeting at a pole, are dropped; the test
        // is on the cross product's length, which is twice the area.
        if (geometry::Length(AreaNormal(position(a), position(b), position(c))) < 1e-9f) return;
        indices.push_back(a);
        indices.push_back(isFlipped ? c : b);
        indices.push_back(isFlipped ? b : c);
    };
    for (int row = 0; row < surface.rows; ++row) {
        for (int column = 0; column < surface.columns; ++column) {
            triangle(at(row, column), at(row, column + 1), at(row + 1, column + 1));
            triangle(at(row, column), at(row + 1, column + 1), at(row + 1, column));
        }
    }
}

void CMeshBuilder::FormNormals(const SSurface& surface, int32_t first)
{
    const int stride = surface.columns + 1;
    const size_t count = m_vertices.size() - static_cast<size_t>(first);
    std::vector<SVector3> sums(count);
    const std::vector<int32_t>& indices = m_indices[static_cast<size_t>(surface.material)];
    // Each corner receives the unnormalized face normal, so a vertex's sum weighs its faces by
    // their area.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < first) continue;  // an earlier surface of the same material
        SVector3 normal = AreaNormal(PositionOf(m_vertices[static_cast<size_t>(indices[i])]),
                                     PositionOf(m_vertices[static_cast<size_t>(indices[i + 1])]),
                                     PositionOf(m_vertices[static_cast<size_t>(indices[i + 2])]));
        for (size_t k = 0; k < 3; ++k)
            sums[static_cast<size_t>(indices[i + k] - first)] =
                sums[static_cast<size_t>(indices[i + k] - first)] + normal;
    }
    for (int row = 0; row <= surface.rows; ++row) {
        size_t begin = static_cast<size_t>(row * stride);
        if (surface.isWrapped) {
            // On a wrapped surface the first and last columns are separate vertices at one place;
            // giving both the combined sum keeps the shading smooth across the seam.
            SVector3 seam = sums[begin] + sums[begin + static_cast<size_t>(surface.columns)];
            sums[begin] = seam;
            sums[begin + static_cast<size_t>(surface.columns)] = seam;
        }
        // A row drawn together into one point (a pole) shares one normal.
        SVector3 rowStart = PositionOf(m_vertices[static_cast<size_t>(first) + begin]);
        bool isPole = true;
        SVector3 rowSum;
        for (int column = 0; column <= surface.columns; ++column) {
            size_t i = begin + static_cast<size_t>(column);
            // Anything within 1e-5 of the row's first vertex counts as the same place; a single
            // vertex further away makes the row an ordinary one.
            if (geometry::Distance(PositionOf(m_vertices[static_cast<size_t>(first) + i]),
                                   rowStart) > 1e-5f)
                isPole = false;
            rowSum = rowSum + sums[i];
        }
        if (!isPole) continue;
        for (int column = 0; column <= surface.columns; ++column)
            sums[begin + static_cast<size_t>(column)] = rowSum;
    }
    for (size_t i = 0; i < count; ++i) {
        SVector3 normal = geometry::Normalize(sums[i]);
        // A sum that normalizes to zero length, from no faces or cancelling ones, falls back to
        // the facing direction or else to +y.
        if (geometry::Length(normal) == 0.0f)
            normal =
                surface.facing ? geometry::Normalize(*surface.facing) : SVector3{0.0f, 1.0f, 0.0f};
        mmd::SPMXVertex& vertex = m_vertices[static_cast<size_t>(first) + i];
        vertex.normal[0] = normal.x;
        vertex.normal[1] = normal.y;
        vertex.normal[2] = normal.z;
    }
}

std::vector<int32_t> CMeshBuilder::GetFaceIndices() const
{
    std::vector<int32_t> all;
    // Concatenated in material order, so material k's triangles start right after the counts of
    // materials 0 ... k - 1 from GetIndexCounts.
    for (const std::vector<int32_t>& indices : m_indices)
        all.insert(all.end(), indices.begin(), indices.end());
    return all;
}

std::vector<int32_t> CMeshBuilder::GetIndexCounts() const
{
    std::vector<int32_t> counts;
    for (const std::vector<int32_t>& indices : m_indices)
        counts.push_back(static_cast<int32_t>(indices.size()));
    return counts;
}
