// The fluid on the GPU: the particle buffer and the buffers of the neighbour search, the 14
// compute stages that step the simulation in a fixed order, and the drawing of the particles
// as quads into the fluid depth target.
#pragma once

#include "fluid/DropletBuilder.h"
#include "foundation/MathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph {
class CComputeShader;
class CConstantBuffer;
class CGraph;
class CIndexBuffer;
class CInputLayout;
class CShader;
class CStructuredBuffer;
class CTexture;
}  // namespace graph

namespace fluid {

class CFluid;

// What one step sees of the viewer and of the depth probe.
struct SFluidStepView {
    geometry::SMatrix4 viewer;           // the viewer's view matrix
    geometry::SMatrix4 probeProjection;  // the depth probe's projection
    float probeFar = 100.0f;
    geometry::SVector3 viewerDirection{0.0f, 0.0f, 1.0f};
};

// A particle as the GPU left it.
struct SFluidParticle {
    geometry::SVector3 position;
    geometry::SVector3 velocity;
};

class CFluidCSView {
public:
    static constexpr int kStageCount = 14;
    // Bytes of each stage's constant block.
    static constexpr uint32_t kConstantSizes[kStageCount] = {16, 32, 16,  0,  16, 48, 48,
                                                             16, 16, 160, 16, 48, 0,  0};
    static constexpr uint32_t kParticleBytes = 60;
    static constexpr uint32_t kParticleWords = kParticleBytes / 4;
    static constexpr uint32_t kSortSlotBytes = 8;
    static constexpr uint32_t kGridCellBytes = 8;
    static constexpr uint32_t kDensityBytes = 8;
    static constexpr uint32_t kVectorBytes = 12;
    static constexpr uint32_t kQuadVertexBytes = 20;
    static constexpr uint32_t kGroupSize = 512;
    static constexpr uint32_t kGridCells = 256;
    static constexpr uint32_t kMaxColliders = 768;
    static constexpr uint32_t kColliderBlockBytes = kMaxColliders * 64;
    static constexpr float kStartDomainSize = 2.56f;
    static constexpr float kSubstepSeconds = 1.0f / 480.0f;
    static constexpr float kViscosity = 800.0f;
    static constexpr float kRestDensity = 1000.0f;
    static constexpr float kSmallestDistance = 0.0001f;
    static constexpr const char* kComputeArchive = "SystemData\\FluidComputeShader.sha";
    static constexpr const char* kVertexShaderPath = "SystemData\\FluidCSViewShaderVS.shb";
    static constexpr const char* kPixelShaderPath = "SystemData\\FluidCSViewShaderPS.shb";
    // Shapes of the bodies the particles collide with.
    enum class EColliderShape { Sphere = 0, Box = 1, Capsule = 2 };

    CFluidCSView();
    virtual ~CFluidCSView();
    CFluidCSView(const CFluidCSView&) = delete;
    CFluidCSView& operator=(const CFluidCSView&) = delete;

    // Loads the 14 stages, creates the two collider blocks and the particle draw shader. Any
    // failure leaves the view without parts.
    bool Create(graph::CGraph& graph);
    bool IsCreated() const { return m_drawShader != nullptr; }

    // Appends the droplet's particles, growing the particle buffer (contents kept, new slots
    // zero) when the capacity grows. Nothing changes on failure.
    bool AddParticles(const std::vector<SDropletParticle>& particles, graph::CGraph& graph);
    // The sort, grid, per-particle and quad buffers and the index buffer for the capacity.
    bool CreateBuffers(graph::CGraph& graph);
    // One frame's step while particles exist; `colliders` as MakeCollider builds them, of which
    // the first 768 count. False when a buffer is missing or a stage cannot run.
    bool Step(const SFluidStepView& view, const std::vector<geometry::SMatrix4>& colliders,
              const CFluid& fluid, graph::CTexture& probe, graph::CGraph& graph);
    // The particles as spheres of radius `radius` into the bound target: their view depth.
    bool DrawParticles(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                       const geometry::SVector3& cameraRight, const geometry::SVector3& cameraUp,
                       float radius, float farDistance, graph::CGraph& graph);
    // Releases the buffers that depend on the particles; the count becomes 0.
    void Clear();

    // The smallest power of two not below `count` rounded up to a multiple of the group size.
    static uint32_t GetCapacityFor(uint32_t count);
    // The transform of a body's unit shape (sphere of radius 1, box of half extents 1, capsule
    // of radius 1) into the world: `size` as the body records it (sphere radius x; box half
    // extents; capsule radius x and the height y of its middle part), `world` the body's
    // placement. Its fourth column, unused by an affine map, names the shape for the stages.
    static geometry::SMatrix4 MakeCollider(EColliderShape shape, const geometry::SVector3& size,
                                           const geometry::SMatrix4& world);
    // The two collider blocks as the stages read them: each transform and the inverse of its
    // affine part, transposed; the first 768 colliders, the identity in every other slot.
    static void MakeColliderBlocks(const std::vector<geometry::SMatrix4>& colliders,
                                   std::vector<float>& transforms, std::vector<float>& inverses);

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    float GetDomainSize() const { return m_domainSize; }
    void SetDomainSize(float size) { m_domainSize = size; }
    const geometry::SVector3& GetReference() const { return m_reference; }
    void SetReference(const geometry::SVector3& reference) { m_reference = reference; }
    // The particles' positions and velocities read back from the GPU (for checks).
    bool ReadParticles(std::vector<SFluidParticle>& particles) const;
    // The number of colliders the last step handed to the stages.
    uint32_t GetLastColliderCount() const { return m_lastColliderCount; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool Fail(std::string reason);
    bool Dispatch(int stage, const void* constants, uint32_t groups);
    // Cell keys, their sort and the grid's cell ranges.
    bool SortIntoGrid();
    bool Substep(const SFluidStepView& view, const CFluid& fluid, graph::CTexture& probe);
    // The grid transform: 1 ÷ c in xyz, −reference ÷ c in the xyz of the second vector.
    void WriteGridTransform(float* block, float free0, float free1) const;
    void UnbindAll();

    std::array<std::unique_ptr<graph::CComputeShader>, kStageCount> m_stages;
    std::unique_ptr<graph::CStructuredBuffer> m_particles;
    // The sorted keys are in sort buffer A after every sort.
    std::unique_ptr<graph::CStructuredBuffer> m_sortA;
    std::unique_ptr<graph::CStructuredBuffer> m_sortB;
    std::unique_ptr<graph::CStructuredBuffer> m_grid;
    std::unique_ptr<graph::CStructuredBuffer> m_density;
    std::unique_ptr<graph::CStructuredBuffer> m_pressure;
    std::unique_ptr<graph::CStructuredBuffer> m_viscosity;
    std::unique_ptr<graph::CStructuredBuffer> m_quadVertices;
    std::unique_ptr<graph::CIndexBuffer> m_indices;
    std::unique_ptr<graph::CConstantBuffer> m_colliderTransforms;
    std::unique_ptr<graph::CConstantBuffer> m_colliderInverses;
    std::unique_ptr<graph::CShader> m_drawShader;
    std::unique_ptr<graph::CInputLayout> m_drawLayout;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_groupSize = kGroupSize;
    uint32_t m_gridCells = kGridCells;
    float m_domainSize = kStartDomainSize;
    geometry::SVector3 m_reference;
    uint32_t m_lastColliderCount = 0;
    std::string m_errorText;
};

}  // namespace fluid
