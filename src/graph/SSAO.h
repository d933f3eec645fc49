// Screen-space ambient occlusion: the view's normals and depths give a raw occlusion image,
// blurred by a 2 × 2 filter; the blurred image is laid over the view with multiplicative
// blending.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <memory>
#include <string>

class CBlurFilter;
class CFilterVB;
class CSpriteShader;

namespace graph {
class CGraph;
class CInputLayout;
class CRenderTarget;
class CShader;
}  // namespace graph

class CSSAO {
public:
    static constexpr const char* kArchivePath = "SystemData\\SSAOShader.sha";
    static constexpr int kConstantFloats = 16;

    CSSAO();
    virtual ~CSSAO();
    CSSAO(const CSSAO&) = delete;
    CSSAO& operator=(const CSSAO&) = delete;

    // The occlusion target of width × height, its blur, the quad, the shader pair and the
    // sprite that lays the result over the view.
    bool Create(graph::CGraph& graph, int width, int height);
    // Raw occlusion from the normal-depth target, then the blur into the blur target.
    bool Apply(graph::CRenderTarget& normalDepth, const geometry::SMatrix4& projection,
               float nearPlane, float farPlane, float strength, graph::CGraph& graph);
    // Multiplies the bound output by the blurred occlusion over the whole view.
    bool DrawOver(graph::CGraph& graph);

    graph::CRenderTarget* GetTarget() const { return m_target.get(); }
    graph::CRenderTarget* GetBlurTarget() const;
    const std::string& GetErrorText() const { return m_errorText; }

    // The pixel constants for a target of width × height.
    static std::array<float, kConstantFloats> MakeConstants(int width, int height,
                                                            const geometry::SMatrix4& projection,
                                                            float nearPlane, float farPlane,
                                                            float strength);

private:
    bool Fail(std::string reason);

    std::unique_ptr<graph::CRenderTarget> m_target;
    std::unique_ptr<CFilterVB> m_quad;
    std::unique_ptr<graph::CShader> m_shader;
    std::unique_ptr<graph::CInputLayout> m_layout;
    std::unique_ptr<CSpriteShader> m_sprite;
    std::unique_ptr<CBlurFilter> m_blur;
    int m_width = 0;
    int m_height = 0;
    std::string m_errorText;
};
