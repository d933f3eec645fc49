// A small separable or square blur of one render target into a target of its own: type 0 is a
// 5 × 5 binomial blur (the shadow map), type 1 a 2 × 2 box (ambient occlusion), type 4 a 7-tap
// blur in two passes (the fluid's depth).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CFilterVB;

namespace graph {
class CGraph;
class CInputLayout;
class CRenderTarget;
class CShader;
}  // namespace graph

class CBlurFilter {
public:
    static constexpr const char* kVertexShaderPath = "SystemData\\BlurFilterShaderVS.shb";
    static constexpr const char* kPixelShaderPathFormat = "SystemData\\BlurFilterShader%dPS.shb";

    CBlurFilter();
    virtual ~CBlurFilter();
    CBlurFilter(const CBlurFilter&) = delete;
    CBlurFilter& operator=(const CBlurFilter&) = delete;

    // Loads the two shader blobs, makes the output target (and for type 4 the second one) of
    // the given size and target type, single-sample and linear, and the quad. Any failure
    // leaves the filter without parts.
    bool Create(graph::CGraph& graph, int width, int height, int targetType, int blurType);
    // Blurs `source` (of the size given to Create) into the output target.
    bool Apply(graph::CRenderTarget& source, graph::CGraph& graph);

    graph::CRenderTarget* GetTarget() const { return m_target.get(); }
    int GetType() const { return m_type; }
    const std::string& GetErrorText() const { return m_errorText; }

    // The tap records (four floats each: u offset, v offset, weight, 0) of a blur type for a
    // source of width × height; `pass` 1 is the vertical pass of type 4. Empty for an unknown
    // type.
    static std::vector<float> MakeTapTable(int blurType, int width, int height, int pass);

private:
    bool Fail(std::string reason);
    bool ApplyPass(graph::CRenderTarget& source, graph::CRenderTarget& target, float clearValue,
                   int pass, graph::CGraph& graph);

    std::unique_ptr<graph::CShader> m_shader;
    std::unique_ptr<graph::CInputLayout> m_layout;
    std::unique_ptr<graph::CRenderTarget> m_target;
    std::unique_ptr<graph::CRenderTarget> m_secondTarget;
    std::unique_ptr<CFilterVB> m_quad;
    std::vector<float> m_taps[2];  // per pass
    int m_width = 0;
    int m_height = 0;
    int m_type = -1;
    std::string m_errorText;
};
