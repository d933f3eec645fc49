// The view from under the water: the scene's colour seen through the water, with the
// refracted world above the surface, moving caustics on what lies below and the water's colour
// growing with distance. Two phases, each running round its own period, move the waves.
#pragma once

#include "graph/SpriteShader.h"

#include "foundation/MathTypes.h"

#include <array>
#include <memory>
#include <string>

class CFilterVB;

namespace graph {
class CGraph;
class CInputLayout;
class CRenderTarget;
class CShader;
class CTexture;
}  // namespace graph

class CWaterFilter : public CSpriteShader {
public:
    static constexpr const char* kArchivePath = "SystemData\\WaterShader.sha";
    static constexpr const char* kCausticsPath = "SystemData\\WaterCaustics.png";
    static constexpr const char* kNormalPath = "SystemData\\WaterNormal.png";
    static constexpr const char* kHeightPath = "SystemData\\WaterHeight.png";
    static constexpr float kPeriods[2] = {3.224f, 4.286f};  // seconds
    static constexpr int kConstantFloats = 44;

    explicit CWaterFilter(graph::CGraph* graph);
    ~CWaterFilter() override;

    // The quad, the shader pair, the caustics and the water normal-height texture (colour
    // from the normal image, alpha from the height image).
    bool Create(bool anisotropic, graph::CGraph& graph);
    bool Apply(graph::CTexture& scene, graph::CRenderTarget& refraction,
               graph::CRenderTarget& normalDepth, const geometry::SMatrix4& view,
               const geometry::SMatrix4& projection, float nearPlane, float farPlane,
               const geometry::SVector3& eye, const geometry::SVector3& forward, float waterHeight,
               const float* waterColour, graph::CGraph& graph);
    // Moves both phases on, each kept below its period.
    void Advance(double seconds);

    // Each phase as a fraction of its period, 0 … 1.
    float GetPhase(int index) const
    {
        return static_cast<float>(m_phases[index]) / kPeriods[index];
    }
    graph::CTexture* GetNormalHeightTexture() const { return m_normalHeight.get(); }
    const std::string& GetFilterError() const { return m_filterError; }

    static std::array<float, kConstantFloats> MakeConstants(
        const geometry::SMatrix4& view, const geometry::SMatrix4& projection, float nearPlane,
        float farPlane, const geometry::SVector3& eye, const geometry::SVector3& forward,
        float waterHeight, const float* waterColour, float phase1, float phase2);

private:
    bool Fail(std::string reason);

    std::unique_ptr<CFilterVB> m_quad;
    std::unique_ptr<graph::CShader> m_filterShader;
    std::unique_ptr<graph::CInputLayout> m_layout;
    std::unique_ptr<graph::CTexture> m_caustics;
    std::unique_ptr<graph::CTexture> m_normalHeight;
    double m_phases[2] = {0.0, 0.0};
    std::string m_filterError;
};
