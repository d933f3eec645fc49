// A texture that can be drawn into: colour of type 3 (RGBA8), 4 (RGBA16F), 5 (RG16F) or
// 6 (R32F), multisampled when the format allows the requested count, with its own
// depth-stencil buffer of the same size and sample count.
#pragma once

#include "graph/Texture.h"

class CSurface;

namespace graph {

class CRenderTarget : public CTexture {
public:
    explicit CRenderTarget(CGraph* graph);
    ~CRenderTarget() override;
    void Release() override;

    bool Create(int width, int height, int type, int sampleCount, bool linear);
    // Draws go here until End; the previous target and viewport come back at End.
    bool Begin();
    bool End();
    // Begin, with the depth-stencil buffer of `depthOwner` (same size and sample count) in
    // place of this target's own until End: what is drawn here is hidden behind what was
    // drawn there.
    bool BeginWithDepthOf(const CRenderTarget& depthOwner);
    bool Clear(float r, float g, float b, float a);
    void ClearDepth();
    // Multisampled colour into the single-sample texture that shaders read.
    void Resolve();
    // Rows of the single-sample texture into an image of the same size (RGBA8 targets into
    // 32-bit images, RGBA16F into 64-bit ones, the others 32 bits per pixel).
    bool ReadBack(CSurface& image);

    void OnLost();
    bool OnRecreate();
    bool IsMultisampled() const { return m_multisampled; }
    int GetSampleCount() const { return m_samples; }
    int GetType() const { return m_type; }

    // Bits per pixel of a target type, 0 for an unlisted type.
    static int GetBitsPerPixel(int type);

private:
    void ReleaseTargetObjects();
    void ReturnBorrowedDepth();

    uint32_t m_multisampledColour = 0;
    uint32_t m_framebuffer = 0;  // render-target and depth-stencil views
    uint32_t m_depthStencil = 0;
    uint32_t m_resolveFramebuffer = 0;
    uint32_t m_savedFramebuffer = 0;
    int m_savedViewport[4] = {};
    bool m_multisampled = false;
    uint32_t m_format = 0;
    int32_t m_type = 0;  // 0 = not created
    int32_t m_requestedSamples = 0;
    int32_t m_linearFilter = 0;
    bool m_begun = false;
    bool m_isDepthBorrowed = false;
    int m_samples = 1;
};

}  // namespace graph
