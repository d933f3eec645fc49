/*
 * Runs a particle fluid on the GPU and draws it. Create loads the compute stages, the collider
 * constant blocks and the draw shader. AddParticles rebuilds the particle buffer at a power-of-two
 * capacity, keeping the particles the GPU has already moved. CreateBuffers then sizes the sort,
 * grid, density, pressure, viscosity and quad buffers from that capacity. Step binds the colliders
 * and runs the stages in a fixed order, re-sorting into grid cells after particles move; its last
 * stage writes the quads that DrawParticles draws. m_sortA and m_sortB trade places on every sort
 * pass, so after SortIntoGrid the sorted keys are in m_sortA.
 */
#include "fluid/FluidCSView.h"

#include "fluid/Fluid.h"
#include "foundation/FileSystem.h"
#include "graph/ComputeShader.h"
#include "graph/ConstantBuffer.h"
#include "graph/Graph.h"
#include "graph/IndexBuffer.h"
#include "graph/InputLayout.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/StructuredBuffer.h"
#include "graph/Texture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fluid {
namespace {

// The stages in the order of their archive entries.
enum EStage {
    kStageStart = 0,
    kStageCellKeys = 1,
    kStageSort = 2,
    kStageClearGrid = 3,
    kStageGridRanges = 4,
    kStageDensity = 5,
    kStagePressure = 6,
    kStageMove = 7,
    kStageProbe = 9,
    kStageContactVelocity = 10,
    kStageViscosity = 11,
    kStageApplyViscosity = 12,
    kStageQuads = 13,
};

// Particles beyond this many would make the quad buffer larger than a buffer may be.
constexpr uint32_t kMaxParticles = 1u << 21;
// 1 ÷ the time step, as the velocity stage takes it.
constexpr float kStepsPerSecond = 479.99997f;

// A constant block of 32-bit words, floats and integers side by side.
class CBlock {
public:
    // Copies the float's bits into the word, so floats and integers share one array without
    // casting pointers.
    void Float(size_t index, float value) { std::memcpy(&m_words[index], &value, 4); }
    void Uint(size_t index, uint32_t value) { m_words[index] = value; }
    // A matrix transposed: each column of the row-vector matrix becomes four words.
    void Transposed(size_t index, const geometry::SMatrix4& matrix)
    {
        // Word index + 4 × column + row takes m[row][column], so each column's four entries sit in
        // consecutive words. A matrix written at index 16 fills words 16 to 31.
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row)
                Float(index + column * 4 + row, matrix.m[row][column]);
        }
    }
    const void* Data() const { return m_words.data(); }

private:
    // Forty words (160 bytes); the probe block in Substep fills all of them.
    std::array<uint32_t, 40> m_words{};
};

// Uses the same column-after-column layout as CBlock::Transposed, written into a float array of at
// least 16 entries.
void WriteTransposed(float* out, const geometry::SMatrix4& matrix)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) out[column * 4 + row] = matrix.m[row][column];
    }
}

}  // namespace

CFluidCSView::CFluidCSView() = default;

CFluidCSView::~CFluidCSView()
{
    Clear();
}

// Keeps the reason in m_errorText and returns false, so each failing path can end in return
// Fail(...).
bool CFluidCSView::Fail(std::string reason)
{
    m_errorText = std::move(reason);
    return false;
}

uint32_t CFluidCSView::GetCapacityFor(uint32_t count)
{
    // Rounds up to a multiple of kGroupSize (at least one group), then up to the next power of
    // two. The math is done in 64 bits so the addition cannot wrap. With a group size of 256, for
    // example, 1000 gives 1024, and 1100 gives 1280 and then 2048. The power of two matches the
    // bitonic loop in SortIntoGrid, which doubles from 2 up to the capacity.
    const uint64_t rounded =
        (static_cast<uint64_t>(count) + kGroupSize - 1) / kGroupSize * kGroupSize;
    return static_cast<uint32_t>(std::bit_ceil(std::max<uint64_t>(rounded, kGroupSize)));
}

// Creation ------------------------------------------------------------------------------------

bool CFluidCSView::Create(graph::CGraph& graph)
{
    // Particle buffers and draw objects are released first. Stages and collider blocks are built
    // in locals and moved in only after everything succeeds. A failed Create therefore leaves
    // those as they were, but the particles gone.
    Clear();
    m_drawShader.reset();
    m_drawLayout.reset();
    m_errorText.clear();
    CShaderArchive archive;
    // The archive must hold at least one entry per stage; entry i becomes stage i.
    if (!archive.Open(kComputeArchive) || archive.GetCount() < kStageCount) {
        return Fail(std::string(kComputeArchive) + " cannot be read");
    }
    decltype(m_stages) stages;
    for (int stage = 0; stage < kStageCount; ++stage) {
        std::vector<uint8_t> bytecode;
        stages[stage] = std::make_unique<graph::CComputeShader>(&graph);
        if (!archive.Read(stage, bytecode) || bytecode.empty() ||
            !stages[stage]->Create(bytecode.data(), static_cast<uint32_t>(bytecode.size()),
                                   kConstantSizes[stage])) {
            return Fail("fluid compute stage " + std::to_string(stage) + " cannot be created");
        }
    }
    auto transforms = std::make_unique<graph::CConstantBuffer>(&graph);
    auto inverses = std::make_unique<graph::CConstantBuffer>(&graph);
    if (!transforms->Create(kColliderBlockBytes) || !inverses->Create(kColliderBlockBytes)) {
        return Fail("the collider blocks cannot be created");
    }
    std::vector<uint8_t> vertex, pixel;
    if (!filesystem::ReadWholeFile(kVertexShaderPath, vertex) || vertex.empty()) {
        return Fail(std::string(kVertexShaderPath) + " cannot be read");
    }
    if (!filesystem::ReadWholeFile(kPixelShaderPath, pixel) || pixel.empty()) {
        return Fail(std::string(kPixelShaderPath) + " cannot be read");
    }
    auto shader = std::make_unique<graph::CShader>(&graph);
    auto layout = std::make_unique<graph::CInputLayout>(&graph);
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), 160, 0, 80) ||
        !layout->Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size()))) {
        return Fail("the particle draw shader cannot be created");
    }
    m_stages = std::move(stages);
    m_colliderTransforms = std::move(transforms);
    m_colliderInverses = std::move(inverses);
    m_drawShader = std::move(shader);
    m_drawLayout = std::move(layout);
    // The domain size feeds WriteGridTransform and is reset on every successful Create.
    m_domainSize = kStartDomainSize;
    return true;
}

bool CFluidCSView::AddParticles(const std::vector<SDropletParticle>& particles,
                                graph::CGraph& graph)
{
    // An empty list changes nothing, not even the buffers.
    if (particles.empty()) return true;
    const uint64_t count = static_cast<uint64_t>(m_count) + particles.size();
    if (count > kMaxParticles) {
        return Fail("the fluid holds at most " + std::to_string(kMaxParticles) + " particles");
    }
    const uint32_t capacity = GetCapacityFor(static_cast<uint32_t>(count));
    // The buffer is zero-filled, so padding records between the count and the capacity stay all
    // zero.
    std::vector<float> records(static_cast<size_t>(capacity) * kParticleWords, 0.0f);
    if (m_particles && m_count > 0) {
        // The particles as the GPU has moved them.
        std::vector<uint8_t> old;
        // A short read fails the whole call, and the old buffer and count stay in place.
        if (!m_particles->Read(old) || old.size() < static_cast<size_t>(m_count) * kParticleBytes) {
            return Fail("the particles cannot be read back");
        }
        std::memcpy(records.data(), old.data(), static_cast<size_t>(m_count) * kParticleBytes);
    }
    const int32_t none = -1;
    for (size_t i = 0; i < particles.size(); ++i) {
        // This record layout is shared with ReadParticles. Word 0 is 1.0 for a real particle,
        // words 1 to 3 are the position and words 4 to 6 the velocity. Words 10 and 11 hold the
        // bit pattern of integer −1, and all other words stay zero.
        float* record = records.data() + (m_count + i) * kParticleWords;
        record[0] = 1.0f;
        std::copy(particles[i].position, particles[i].position + 3, record + 1);
        std::copy(particles[i].velocity, particles[i].velocity + 3, record + 4);
        std::memcpy(record + 10, &none, 4);
        std::memcpy(record + 11, &none, 4);
    }
    auto buffer = std::make_unique<graph::CStructuredBuffer>(&graph);
    // The new buffer replaces the old one only on success. The buffers from CreateBuffers keep
    // their old size until it is called again.
    if (!buffer->Create(records.data(), kParticleBytes, capacity, 3)) {
        return Fail("the particle buffer cannot be created");
    }
    m_particles = std::move(buffer);
    m_count = static_cast<uint32_t>(count);
    m_capacity = capacity;
    return true;
}

bool CFluidCSView::CreateBuffers(graph::CGraph& graph)
{
    // Every per-particle buffer is sized by m_capacity, not m_count, because the stages run over
    // whole groups up to the capacity.
    if (m_capacity == 0) return Fail("there are no particles to make buffers for");
    auto make = [&](std::unique_ptr<graph::CStructuredBuffer>& buffer, uint32_t elementSize,
                    uint32_t count) {
        buffer = std::make_unique<graph::CStructuredBuffer>(&graph);
        return buffer->Create(nullptr, elementSize, count, 3);
    };
    // The grid does not depend on the particles: it is made once and kept until Clear.
    const bool hasGrid = m_grid && m_grid->IsCreated();
    // The sort buffers take one slot per capacity entry and the grid takes gridCells³ cells. The
    // quad buffer takes four vertices per capacity entry, one per corner, matching the 4 × groups
    // quad dispatch in Step.
    if (!make(m_sortA, kSortSlotBytes, m_capacity) || !make(m_sortB, kSortSlotBytes, m_capacity) ||
        (!hasGrid && !make(m_grid, kGridCellBytes, m_gridCells * m_gridCells * m_gridCells)) ||
        !make(m_density, kDensityBytes, m_capacity) ||
        !make(m_pressure, kVectorBytes, m_capacity) ||
        !make(m_viscosity, kVectorBytes, m_capacity) ||
        !make(m_quadVertices, kQuadVertexBytes, 4 * m_capacity)) {
        return Fail("the fluid's buffers cannot be created");
    }
    // Two triangles per quad: its corners run top left, top right, bottom left, bottom right.
    std::vector<uint32_t> indices(static_cast<size_t>(m_capacity) * 6);
    // Quad 1, for example, gives 4, 5, 6, 6, 5, 7.
    for (uint32_t quad = 0; quad < m_capacity; ++quad) {
        const uint32_t first = quad * 4;
        const uint32_t corners[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        std::copy(corners, corners + 6, indices.begin() + static_cast<size_t>(quad) * 6);
    }
    m_indices = std::make_unique<graph::CIndexBuffer>(&graph);
    // The size is in bytes: four per 32-bit index, six indices per quad.
    if (!m_indices->Create(indices.data(), static_cast<uint32_t>(indices.size() * 4))) {
        return Fail("the particle index buffer cannot be created");
    }
    return true;
}

void CFluidCSView::Clear()
{
    // Releases every particle buffer and the grid, so the next CreateBuffers makes the grid again.
    // The stages, collider blocks and draw shader stay.
    m_indices.reset();
    m_quadVertices.reset();
    m_viscosity.reset();
    m_pressure.reset();
    m_density.reset();
    m_grid.reset();
    m_sortB.reset();
    m_sortA.reset();
    m_particles.reset();
    m_count = 0;
    m_capacity = 0;
}

// Colliders -----------------------------------------------------------------------------------

geometry::SMatrix4 CFluidCSView::MakeCollider(EColliderShape shape, const geometry::SVector3& size,
                                              const geometry::SMatrix4& world)
{
    // A body without extent would make a transform without inverse.
    constexpr float kSmallest = 1e-4f;
    const float radius = std::max(size.x, kSmallest);
    geometry::SVector3 scale{radius, radius, radius};
    float halfLength = 0.0f;
    // A Box scales each axis by its own extent. A Capsule keeps the uniform radius scale and
    // stores its half length divided by the radius, in scaled units: size.x 0.1 and size.y 0.6
    // give 0.3 ÷ 0.1 = 3. Any other shape keeps the uniform scale and a zero half length.
    if (shape == EColliderShape::Box) {
        scale = {radius, std::max(size.y, kSmallest), std::max(size.z, kSmallest)};
    } else if (shape == EColliderShape::Capsule) {
        halfLength = std::max(size.y, 0.0f) * 0.5f / radius;
    }
    geometry::SMatrix4 scaling;
    scaling.m[0][0] = scale.x;
    scaling.m[1][1] = scale.y;
    scaling.m[2][2] = scale.z;
    // Scaling comes first, so the local axes are scaled before the world transform places them.
    geometry::SMatrix4 collider = geometry::Multiply(scaling, world);
    // The fourth column, which a row-vector affine matrix keeps at 0, 0, 0, 1, carries the shape
    // number and the half length instead.
    collider.m[0][3] = static_cast<float>(shape);
    collider.m[1][3] = halfLength;
    collider.m[2][3] = 0.0f;
    collider.m[3][3] = 1.0f;
    return collider;
}

void CFluidCSView::MakeColliderBlocks(const std::vector<geometry::SMatrix4>& colliders,
                                      std::vector<float>& transforms, std::vector<float>& inverses)
{
    const geometry::SMatrix4 identity;
    transforms.assign(kMaxColliders * 16, 0.0f);
    inverses.assign(kMaxColliders * 16, 0.0f);
    // Every one of the kMaxColliders slots is written: unused slots hold identity in both blocks,
    // and colliders past the last slot are dropped.
    for (uint32_t k = 0; k < kMaxColliders; ++k) {
        if (k >= colliders.size()) {
            WriteTransposed(transforms.data() + k * 16, identity);
            WriteTransposed(inverses.data() + k * 16, identity);
            continue;
        }
        // The inverse is taken of a copy whose fourth column is reset to 0, 0, 0, 1, so the packed
        // shape data stays out of it. The transform block keeps the packed matrix.
        geometry::SMatrix4 affine = colliders[k];
        for (int row = 0; row < 3; ++row) affine.m[row][3] = 0.0f;
        affine.m[3][3] = 1.0f;
        WriteTransposed(transforms.data() + k * 16, colliders[k]);
        WriteTransposed(inverses.data() + k * 16, geometry::Inverse(affine));
    }
}

// The step ------------------------------------------------------------------------------------

bool CFluidCSView::Dispatch(int stage, const void* constants, uint32_t groups)
{
    graph::CComputeShader* shader = m_stages[stage].get();
    if (shader == nullptr || !shader->IsCreated()) {
        return Fail("fluid compute stage " + std::to_string(stage) + " is not loaded");
    }
    // A stage whose constant size is zero gets no constant update, so its constants pointer is not
    // read here.
    if (kConstantSizes[stage] > 0 && !shader->UpdateConstants(constants)) {
        return Fail("fluid compute stage " + std::to_string(stage) + " takes no constants");
    }
    if (!shader->Dispatch(groups, 1, 1)) {
        return Fail("fluid compute stage " + std::to_string(stage) + " cannot run");
    }
    return true;
}

void CFluidCSView::WriteGridTransform(float* block, float free0, float free1) const
{
    // Maps a position p to grid coordinates (p − reference) ÷ cell. Words 0 to 2 are the scale and
    // words 4 to 6 the offset −reference × scale. With a domain of 2 and 64 cells the scale is 32,
    // and a point 0.5 past the reference lands at 16. Words 3 and 7 carry each caller's extra
    // values.
    const float cell = m_domainSize / static_cast<float>(m_gridCells);
    const float scale = 1.0f / cell;
    const float transform[8] = {scale,
                                scale,
                                scale,
                                free0,
                                -m_reference.x * scale,
                                -m_reference.y * scale,
                                -m_reference.z * scale,
                                free1};
    std::copy(transform, transform + 8, block);
}

bool CFluidCSView::SortIntoGrid()
{
    // One thread per capacity slot, padding included.
    const uint32_t groups = m_capacity / m_groupSize;
    float transform[8];
    WriteGridTransform(transform, 0.0f, 0.0f);
    if (!m_particles->BindComputeResource(0) || !m_sortA->BindComputeUnordered() ||
        !Dispatch(kStageCellKeys, transform, groups)) {
        return false;
    }
    // Bitonic sort: the pass (b, a) reads one sort buffer and writes the other.
    for (uint32_t a = 2; a <= m_capacity; a *= 2) {
        for (uint32_t b = a / 2; b >= 1; b /= 2) {
            const uint32_t block[4] = {b, a, 0, 0};
            if (!m_sortA->BindComputeResource(0) || !m_sortB->BindComputeUnordered() ||
                !Dispatch(kStageSort, block, groups)) {
                return false;
            }
            std::swap(m_sortA, m_sortB);
        }
    }
    // Cells are cleared before the range stage writes them from the sorted keys. The range stage
    // gets the real particle count in its first word.
    const uint32_t cells = m_gridCells * m_gridCells * m_gridCells;
    const uint32_t count[4] = {m_count, 0, 0, 0};
    return m_grid->BindComputeUnordered() &&
           Dispatch(kStageClearGrid, nullptr, cells / m_groupSize) &&
           m_sortA->BindComputeResource(0) && m_grid->BindComputeUnordered() &&
           Dispatch(kStageGridRanges, count, groups);
}

bool CFluidCSView::Substep(const SFluidStepView& view, const CFluid& fluid, graph::CTexture& probe)
{
    const uint32_t groups = m_capacity / m_groupSize;
    CBlock pressure;
    pressure.Float(0, fluid.GetKernelRadius());
    pressure.Float(1, fluid.GetParticleMass());
    pressure.Float(2, fluid.GetPoly6Coefficient());
    pressure.Uint(3, m_count);
    float transform[8];
    // Words 3 and 7 of the grid block carry the rest density and the smallest distance here.
    WriteGridTransform(transform, kRestDensity, kSmallestDistance);
    for (int i = 0; i < 8; ++i) pressure.Float(4 + i, transform[i]);
    if (!m_grid->BindComputeResource(0) || !m_sortA->BindComputeResource(1) ||
        !m_particles->BindComputeResource(2) || !m_density->BindComputeResource(3) ||
        !m_pressure->BindComputeUnordered() || !Dispatch(kStagePressure, pressure.Data(), groups)) {
        return false;
    }
    // The move stage is told how many collider slots hold real bodies; the rest are identity.
    const uint32_t bodies[4] = {m_lastColliderCount, 0, 0, 0};
    if (!m_pressure->BindComputeResource(0) || !m_particles->BindComputeUnordered() ||
        !Dispatch(kStageMove, bodies, groups)) {
        return false;
    }
    CBlock probeBlock;
    // The viewer and its inverse fill words 0 to 31. Then come the substep time, eight particle
    // radii, the probe's far distance, the two diagonal projection entries and the viewer
    // direction, in words 32 to 39.
    probeBlock.Transposed(0, view.viewer);
    probeBlock.Transposed(16, geometry::Inverse(view.viewer));
    probeBlock.Float(32, kSubstepSeconds);
    probeBlock.Float(33, 8.0f * fluid.GetParticleRadius());
    probeBlock.Float(34, view.probeFar);
    probeBlock.Float(35, view.probeProjection.m[0][0]);
    probeBlock.Float(36, view.probeProjection.m[1][1]);
    probeBlock.Float(37, view.viewerDirection.x);
    probeBlock.Float(38, view.viewerDirection.y);
    probeBlock.Float(39, view.viewerDirection.z);
    if (!probe.BindCompute(0) || !m_particles->BindComputeUnordered() ||
        !Dispatch(kStageProbe, probeBlock.Data(), groups)) {
        return false;
    }
    // Particles have moved, so the grid is rebuilt before the next pressure or viscosity stage
    // reads it.
    return SortIntoGrid();
}

bool CFluidCSView::Step(const SFluidStepView& view,
                        const std::vector<geometry::SMatrix4>& colliders, const CFluid& fluid,
                        graph::CTexture& probe, graph::CGraph& graph)
{
    // Nothing to simulate, so the buffers need not exist.
    if (m_count == 0) return true;
    if (!m_particles || !m_sortA || !m_sortB || !m_grid || !m_density || !m_pressure ||
        !m_viscosity || !m_quadVertices || !m_colliderTransforms || !m_colliderInverses) {
        return Fail("the fluid's buffers are missing");
    }
    const uint32_t groups = m_capacity / m_groupSize;
    // 1. The bodies.
    std::vector<float> transforms, inverses;
    MakeColliderBlocks(colliders, transforms, inverses);
    // Counts only the bodies that fit into the blocks.
    m_lastColliderCount = static_cast<uint32_t>(std::min<size_t>(colliders.size(), kMaxColliders));
    // Slots 1 and 2 stay bound for every stage of the step and are released by UnbindAll.
    if (!m_colliderTransforms->Update(transforms.data()) ||
        !m_colliderInverses->Update(inverses.data()) || !m_colliderTransforms->BindCompute(1) ||
        !m_colliderInverses->BindCompute(2)) {
        return Fail("the collider blocks cannot be bound");
    }
    // The stages run inside a lambda so that every early return still reaches the single UnbindAll
    // below.
    const bool isStepped = [&] {
        // 2. The start of the step.
        const float seconds[4] = {kSubstepSeconds, 0, 0, 0};
        if (!m_particles->BindComputeUnordered() || !Dispatch(kStageStart, seconds, groups)) {
            return false;
        }
        // 3. The neighbour search, 4. density.
        if (!SortIntoGrid()) return false;
        // Density's first word is h², whereas pressure and viscosity take h itself.
        CBlock density;
        density.Float(0, fluid.GetKernelRadius() * fluid.GetKernelRadius());
        density.Float(1, fluid.GetParticleMass());
        density.Float(2, fluid.GetPoly6Coefficient());
        density.Uint(3, m_count);
        float transform[8];
        WriteGridTransform(transform, 0.0f, 0.0f);
        for (int i = 0; i < 8; ++i) density.Float(4 + i, transform[i]);
        if (!m_grid->BindComputeResource(0) || !m_sortA->BindComputeResource(1) ||
            !m_particles->BindComputeResource(2) || !m_density->BindComputeUnordered() ||
            !Dispatch(kStageDensity, density.Data(), groups)) {
            return false;
        }
        // 5. Two substeps of pressure, motion and collision.
        for (int substep = 0; substep < 2; ++substep) {
            if (!Substep(view, fluid, probe)) return false;
        }
        // 6. Velocities after contact, viscosity.
        const float perSecond[4] = {kStepsPerSecond, 0, 0, 0};
        if (!m_particles->BindComputeUnordered() ||
            !Dispatch(kStageContactVelocity, perSecond, groups)) {
            return false;
        }
        // Viscosity reads the grid from the last sort of the second substep.
        CBlock viscosity;
        viscosity.Float(0, fluid.GetKernelRadius());
        viscosity.Float(1, kViscosity);
        viscosity.Float(2, fluid.GetViscosityCoefficient());
        viscosity.Uint(3, m_count);
        // Words 3 and 7 both carry the substep time here.
        WriteGridTransform(transform, kSubstepSeconds, kSubstepSeconds);
        for (int i = 0; i < 8; ++i) viscosity.Float(4 + i, transform[i]);
        if (!m_grid->BindComputeResource(0) || !m_sortA->BindComputeResource(1) ||
            !m_particles->BindComputeResource(2) || !m_density->BindComputeResource(3) ||
            !m_viscosity->BindComputeUnordered() ||
            !Dispatch(kStageViscosity, viscosity.Data(), groups)) {
            return false;
        }
        // 7. The viscosity applied, the quads.
        return m_viscosity->BindComputeResource(0) && m_particles->BindComputeUnordered() &&
               Dispatch(kStageApplyViscosity, nullptr, groups) &&
               m_particles->BindComputeResource(0) && m_quadVertices->BindComputeUnordered() &&
               Dispatch(kStageQuads, nullptr, 4 * groups);
    }();
    // Runs whether or not the stages succeeded.
    UnbindAll();
    return isStepped;
}

void CFluidCSView::UnbindAll()
{
    // Releases the collider slots bound in Step, then unbinds through the first stage if it is
    // loaded.
    graph::CConstantBuffer::UnbindCompute(2);
    graph::CConstantBuffer::UnbindCompute(1);
    if (m_stages[0]) m_stages[0]->UnbindCompute();
}

// Drawing -------------------------------------------------------------------------------------

bool CFluidCSView::DrawParticles(const geometry::SMatrix4& view,
                                 const geometry::SMatrix4& projection,
                                 const geometry::SVector3& cameraRight,
                                 const geometry::SVector3& cameraUp, float radius,
                                 float farDistance, graph::CGraph& graph)
{
    // Draws nothing and reports no error while there are no particles.
    if (m_count == 0) return true;
    if (!m_drawShader || !m_quadVertices || !m_indices) {
        return Fail("the particles cannot be drawn without their buffers");
    }
    // View in words 0 to 15 and projection in 16 to 31, then the camera's right and up vectors
    // scaled by the radius, each followed by 1.
    float vertexBlock[40];
    WriteTransposed(vertexBlock, view);
    WriteTransposed(vertexBlock + 16, projection);
    const float spread[8] = {
        cameraRight.x * radius, cameraRight.y * radius, cameraRight.z * radius, 1.0f,
        cameraUp.x * radius,    cameraUp.y * radius,    cameraUp.z * radius,    1.0f};
    std::copy(spread, spread + 8, vertexBlock + 32);
    // Projection first, then the radius and far distance in words 16 and 17; the last two words
    // stay zero.
    float pixelBlock[20] = {};
    WriteTransposed(pixelBlock, projection);
    pixelBlock[16] = radius;
    pixelBlock[17] = farDistance;
    // The default rasterizer state is restored before the result is checked, so a failed bind
    // never leaves two-sided drawing set.
    graph.SetRasterizerState(graph::kRasterizerTwoSided);
    // Only 6 × m_count indices are drawn, so quads written for padding slots stay unseen.
    const bool isDrawn = m_drawShader->Bind() && m_drawLayout->Bind() &&
                         m_drawShader->UpdateVertexConstants(0, vertexBlock) &&
                         m_drawShader->UpdatePixelConstants(pixelBlock) &&
                         m_quadVertices->BindAsVertexBuffer() && m_indices->Bind() &&
                         m_indices->DrawIndexed(6 * m_count, 0);
    graph.SetRasterizerState(graph::kRasterizerDefault);
    return isDrawn || Fail("the particles cannot be drawn");
}

bool CFluidCSView::ReadParticles(std::vector<SFluidParticle>& particles) const
{
    // The list is emptied first, so it is empty after a failed read too. Failures here leave
    // m_errorText unchanged.
    particles.clear();
    if (m_count == 0) return true;
    std::vector<uint8_t> bytes;
    if (!m_particles || !m_particles->Read(bytes) ||
        bytes.size() < static_cast<size_t>(m_count) * kParticleBytes) {
        return false;
    }
    particles.resize(m_count);
    for (uint32_t i = 0; i < m_count; ++i) {
        float record[kParticleWords];
        // Each record is copied out whole before its words are read, using the layout AddParticles
        // writes.
        std::memcpy(record, bytes.data() + static_cast<size_t>(i) * kParticleBytes, kParticleBytes);
        particles[i].position = {record[1], record[2], record[3]};
        particles[i].velocity = {record[4], record[5], record[6]};
    }
    return true;
}

}  // namespace fluid
