/*
 * Builds and drives a drawable texture from OpenGL direct-state-access objects. Create looks up
 * the type in a table, then makes a colour texture, a depth-stencil renderbuffer and a
 * framebuffer; when more than one sample is granted, it also makes a multisampled colour texture
 * and a resolve framebuffer. Begin and End swap the graph's framebuffer and viewport in and out,
 * keeping the previous ones in members. Each target registers with the graph's list, so OnLost and
 * OnRecreate can drop it and rebuild it from its stored parameters.
 */
#include "graph/RenderTarget.h"

#include "graph/Graph.h"
#include "graph/Surface.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace graph {
namespace {

// One row per supported target type: the storage format, the pixel format and component type used
// for reading back, and the bits per pixel.
struct STargetFormat {
    int type;
    GLenum internalFormat;
    GLenum format;
    GLenum componentType;
    int bits;
};

const STargetFormat kTargetFormats[] = {
    {3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 32},
    {4, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 64},
    {5, GL_RG16F, GL_RG, GL_HALF_FLOAT, 32},
    {6, GL_R32F, GL_RED, GL_FLOAT, 32},
};

// Searches the four rows in order and returns null for an unlisted type; callers turn that into
// failure or 0 bits.
const STargetFormat* FindTargetFormat(int type)
{
    for (const STargetFormat& format : kTargetFormats) {
        if (format.type == type) return &format;
    }
    return nullptr;
}

}  // namespace

CRenderTarget::CRenderTarget(CGraph* graph) : CTexture(graph)
{
    graph->GetRenderTargets().Add(this);
}

CRenderTarget::~CRenderTarget()
{
    ReleaseTargetObjects();
    m_graph->GetRenderTargets().Remove(this);
}

void CRenderTarget::Release()
{
    ReleaseTargetObjects();
    CTexture::Release();
}

int CRenderTarget::GetBitsPerPixel(int type)
{
    const STargetFormat* format = FindTargetFormat(type);
    return format ? format->bits : 0;
}

bool CRenderTarget::Create(int width, int height, int type, int sampleCount, bool linear)
{
    // Releasing first lets a repeated Create drop the previous objects. m_type stays 0 until every
    // step succeeds, so a failed call leaves the target not created.
    Release();
    m_type = 0;
    const STargetFormat* format = FindTargetFormat(type);
    if (format == nullptr || width <= 0 || height <= 0) return false;
    // The graph may grant fewer samples than requested. Only a granted count above 1 turns on the
    // multisampled path.
    m_samples = m_graph->ChooseSampleCount(format->internalFormat, sampleCount);
    m_multisampled = m_samples > 1;
    m_format = format->internalFormat;

    if (m_multisampled) {
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &m_multisampledColour);
        glTextureStorage2DMultisample(m_multisampledColour, m_samples, format->internalFormat,
                                      width, height, GL_TRUE);
    }
    // The single-sample texture is always made: ReadBack reads it, and in the multisampled case
    // Resolve writes into it.
    glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
    glTextureStorage2D(m_texture, 1, format->internalFormat, width, height);
    glCreateRenderbuffers(1, &m_depthStencil);
    if (m_multisampled) {
        glNamedRenderbufferStorageMultisample(m_depthStencil, m_samples, GL_DEPTH24_STENCIL8, width,
                                              height);
    } else {
        glNamedRenderbufferStorage(m_depthStencil, GL_DEPTH24_STENCIL8, width, height);
    }
    glCreateFramebuffers(1, &m_framebuffer);
    // Colour goes to the multisampled texture when there is one, otherwise straight to the
    // single-sample texture. Resolve is therefore needed only in the first case.
    glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0,
                              m_multisampled ? m_multisampledColour : m_texture, 0);
    glNamedFramebufferRenderbuffer(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   m_depthStencil);
    if (m_multisampled) {
        glCreateFramebuffers(1, &m_resolveFramebuffer);
        glNamedFramebufferTexture(m_resolveFramebuffer, GL_COLOR_ATTACHMENT0, m_texture, 0);
    }
    if (glCheckNamedFramebufferStatus(m_framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // An incomplete framebuffer makes Release delete every object made so far.
        Release();
        return false;
    }
    // The parameters are stored only on success. OnRecreate replays them with the requested sample
    // count, not the granted one, so the graph chooses again.
    m_width = width;
    m_height = height;
    m_type = type;
    m_requestedSamples = sampleCount;
    m_linearFilter = linear ? 1 : 0;
    m_levelCount = 1;
    m_anisotropic = false;
    m_linear = linear;
    m_clamp = true;
    return true;
}

bool CRenderTarget::Begin()
{
    // A second Begin before End is refused, because it would overwrite the saved framebuffer and
    // viewport.
    if (m_begun || m_type == 0 || m_framebuffer == 0) return false;
    m_savedFramebuffer = m_graph->GetFramebuffer();
    m_graph->GetViewport(m_savedViewport);
    m_graph->SetFramebuffer(m_framebuffer);
    m_graph->SetViewport(0, 0, m_width, m_height);
    m_begun = true;
    return true;
}

bool CRenderTarget::BeginWithDepthOf(const CRenderTarget& depthOwner)
{
    // The borrowed buffer must match in size and sample count; a mismatch is refused before
    // anything is attached.
    if (m_begun || m_framebuffer == 0 || depthOwner.m_depthStencil == 0 ||
        depthOwner.m_width != m_width || depthOwner.m_height != m_height ||
        depthOwner.m_samples != m_samples) {
        return false;
    }
    glNamedFramebufferRenderbuffer(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   depthOwner.m_depthStencil);
    // The flag is set before Begin, so both the failure path below and End on success reattach
    // this target's own buffer.
    m_isDepthBorrowed = true;
    if (glCheckNamedFramebufferStatus(m_framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        !Begin()) {
        ReturnBorrowedDepth();
        return false;
    }
    return true;
}

void CRenderTarget::ReturnBorrowedDepth()
{
    if (!m_isDepthBorrowed) return;
    glNamedFramebufferRenderbuffer(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   m_depthStencil);
    m_isDepthBorrowed = false;
}

bool CRenderTarget::End()
{
    if (!m_begun) return false;
    // The own depth buffer is reattached before the previous framebuffer returns, so a borrow
    // lasts exactly one Begin–End pair.
    ReturnBorrowedDepth();
    m_graph->SetFramebuffer(m_savedFramebuffer);
    m_graph->SetViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2],
                         m_savedViewport[3]);
    m_savedFramebuffer = 0;
    m_begun = false;
    return true;
}

bool CRenderTarget::Clear(float r, float g, float b, float a)
{
    if (m_framebuffer == 0) return false;
    const float colour[4] = {r, g, b, a};
    // Clears obey the write masks. The colour mask of draw buffer 0 is therefore opened, and the
    // graph's masks are put back afterwards.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(m_framebuffer, GL_COLOR, 0, colour);
    m_graph->RestoreWriteMasks();
    return true;
}

void CRenderTarget::ClearDepth()
{
    if (m_framebuffer == 0) return;
    // 1.0 is the far limit of the default depth range.
    const float depth = 1.0f;
    glDepthMask(GL_TRUE);
    glClearNamedFramebufferfv(m_framebuffer, GL_DEPTH, 0, &depth);
    m_graph->RestoreWriteMasks();
}

void CRenderTarget::Resolve()
{
    if (!m_multisampled || m_framebuffer == 0) return;
    // The source and destination rectangles are equal, as a multisample resolve blit requires; the
    // blit itself combines the samples.
    glBlitNamedFramebuffer(m_framebuffer, m_resolveFramebuffer, 0, 0, m_width, m_height, 0, 0,
                           m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool CRenderTarget::ReadBack(CSurface& image)
{
    const STargetFormat* format = FindTargetFormat(m_type);
    if (format == nullptr || m_texture == 0 || !image.IsValid()) return false;
    if (image.GetWidth() != m_width || image.GetHeight() != m_height) return false;
    // Example: a 640-wide RGBA16F target gives 640 × 64 / 8 = 5120 bytes per row, which must fit
    // within the surface's pitch.
    const size_t rowBytes = static_cast<size_t>(m_width) * format->bits / 8;
    if (rowBytes > static_cast<size_t>(image.GetPitch())) return false;
    std::vector<uint8_t> pixels(rowBytes * m_height);
    // Rows are packed with no padding, so row y starts at rowBytes × y. The loop then copies each
    // row to the surface's pitch.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(m_texture, 0, format->format, format->componentType,
                      static_cast<GLsizei>(pixels.size()), pixels.data());
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(image.GetPixelAddress(0, y), pixels.data() + rowBytes * y, rowBytes);
    }
    return true;
}

void CRenderTarget::OnLost()
{
    // Only a created target has objects to drop; the stored parameters stay for OnRecreate.
    if (m_type != 0) ReleaseTargetObjects();
}

bool CRenderTarget::OnRecreate()
{
    // A target that was never created has nothing to rebuild and counts as success.
    if (m_type == 0) return true;
    return Create(m_width, m_height, m_type, m_requestedSamples, m_linearFilter != 0);
}

void CRenderTarget::ReleaseTargetObjects()
{
    // An open Begin is ended first so the saved framebuffer is restored. If this framebuffer is
    // still current, the back buffer is bound before deletion.
    if (m_begun) End();
    if (m_graph->GetFramebuffer() == m_framebuffer && m_framebuffer != 0) {
        m_graph->BindBackBuffer();
    }
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_resolveFramebuffer != 0) glDeleteFramebuffers(1, &m_resolveFramebuffer);
    if (m_depthStencil != 0) glDeleteRenderbuffers(1, &m_depthStencil);
    if (m_multisampledColour != 0) glDeleteTextures(1, &m_multisampledColour);
    m_framebuffer = m_resolveFramebuffer = m_depthStencil = m_multisampledColour = 0;
    ReleaseDeviceObjects();
}

}  // namespace graph
