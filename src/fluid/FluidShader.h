// The liquid composited over the view: a screen-space shader that reads the blurred fluid
// depth, rebuilds the surface's normals and shades it with the environment maps, in the
// fluid's colour and rendering parameters, with tone mapping.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <memory>
#include <string>

class CFilterVB;
class CRenderParam;

namespace graph {
class CGraph;
class CInputLayout;
class CRenderTarget;
class CShader;
class CTexture;
}  // namespace graph

namespace fluid {

class CFluidShader {
public:
    static constexpr const char* kArchivePath = "SystemData\\FluidShader.sha";
    static constexpr uint32_t kConstantFloats = 44;  // 176 bytes
    // Beyond this view depth (metres) the fluid depth holds no liquid.
    static constexpr float kFurthestLiquid = 50.0f;

    CFluidShader();
    virtual ~CFluidShader();
    CFluidShader(const CFluidShader&) = delete;
    CFluidShader& operator=(const CFluidShader&) = delete;

    // Loads entries 0 and 1 of the archive, makes the layout (codes 1, 6) and the quad.
    bool Create(graph::CGraph& graph);
    bool IsCreated() const { return m_shader != nullptr; }
    // Red, green, blue; alpha is 1.
    void SetColour(const float* rgb);
    // Alpha, roughness, metalness.
    void SetParameters(const float* parameters);
    const std::array<float, 4>& GetColour() const { return m_colour; }
    const std::array<float, 3>& GetParameters() const { return m_parameters; }

    // The pixel block for a view: its projection, the fluid depth's size, the light and eye,
    // the tone mapping of `render`.
    std::array<float, kConstantFloats> MakeConstants(const geometry::SMatrix4& projection,
                                                     int depthWidth, int depthHeight,
                                                     const geometry::SVector3& lightDirection,
                                                     const geometry::SVector3& eye,
                                                     const CRenderParam& render) const;
    // Draws the liquid over the bound target with alpha blending.
    bool Composite(const geometry::SMatrix4& projection, graph::CRenderTarget& fluidDepth,
                   graph::CTexture& environmentMap, graph::CTexture& irradianceMap,
                   const geometry::SVector3& lightDirection, const geometry::SVector3& eye,
                   const CRenderParam& render, graph::CGraph& graph);
    const std::string& GetErrorText() const { return m_errorText; }

private:
    std::unique_ptr<graph::CShader> m_shader;
    std::unique_ptr<graph::CInputLayout> m_layout;
    std::unique_ptr<CFilterVB> m_quad;
    std::array<float, 4> m_colour{1.3f, 1.0450981f, 0.4568627f, 1.0f};
    std::array<float, 3> m_parameters{1.0f, 0.6f, 0.1f};
    uint8_t m_flag = 1;
    std::string m_errorText;
};

}  // namespace fluid
