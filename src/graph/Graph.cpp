/*
 * Owns the OpenGL context of a platform window and the device-wide state every resource relies on.
 * Init creates the context and requires OpenGL 4.5 and SPIR-V. It then builds the back buffer, one
 * program pipeline, an empty vertex array, fixed blend, depth and rasterizer tables, samplers and
 * toon textures. The Bind and Set methods compare against cached values, skip redundant GL calls
 * and count real changes. OnLost has each registered resource drop its GL objects before the
 * device goes, and OnRecreate calls Init again and rebuilds the lists in the same order.
 */
#include "graph/Graph.h"

#include "graph/ComputeShader.h"
#include "graph/ConstantBuffer.h"
#include "graph/IndexBuffer.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/ShaderSlots.h"
#include "graph/StructuredBuffer.h"
#include "graph/Surface.h"
#include "graph/Texture.h"
#include "graph/VertexBuffer.h"
#include "platform/GLWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace graph {

CGraph::CGraph() : m_samplerManager(this) {}

// The context is made current so the GL names deleted below belong to it; textures run OnLost
// before the device is released.
CGraph::~CGraph()
{
    if (m_context != nullptr) m_window->MakeCurrent(m_context);
    for (CTexture* texture : m_textures.GetResources()) texture->OnLost();
    ReleaseDevice();
}

// Records the message in m_error and returns false, so a caller can fail with a single return
// statement.
bool CGraph::Fail(const char* message)
{
    m_error = message;
    return false;
}

bool CGraph::MakeCurrent()
{
    return m_window != nullptr && m_context != nullptr && m_window->MakeCurrent(m_context);
}

bool CGraph::Init(platform::CGLWindow* window, int width, int height, bool windowed,
                  int sampleCount)
{
    // Starts from no context, so a second Init, as OnRecreate makes, replaces the old device; once
    // the context exists, each failure tears it down again before recording the message.
    ReleaseDevice();
    m_error.clear();
    if (window == nullptr || width <= 0 || height <= 0) return Fail("no window");
    m_window = window;
    m_context = window->CreateContext();
    if (m_context == nullptr) return Fail("the GL context could not be created");
    // epoxy reports the version as major times ten plus minor, so 4.5 reads as 45.
    const int version = epoxy_gl_version();
    if (version < 45) {
        ReleaseDevice();
        return Fail("OpenGL 4.5 is not available");
    }
    // Every shader is SPIR-V: without it nothing could be drawn, and the first shader would
    // stop the program.
    const bool hasSpirv = version >= 46 || epoxy_has_gl_extension("GL_ARB_gl_spirv");
    if (!hasSpirv) {
        ReleaseDevice();
        return Fail("SPIR-V shaders are not available (OpenGL 4.6 or GL_ARB_gl_spirv)");
    }
    m_computeShader50 = version >= 43 && hasSpirv;

    m_width = width;
    m_height = height;
    // The back buffer uses the largest supported sample count not above the request.
    m_backBufferSamples = ChooseSampleCount(GL_RGBA8, sampleCount);
    // Row 0 of every framebuffer is the top row and depth runs 0..1, so images, render
    // targets and read-backs all keep the top-row-first order.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // One pipeline stays bound for the device's lifetime; the shader Bind methods attach programs
    // to its stages instead of switching programs.
    glCreateProgramPipelines(1, &m_pipeline);
    glBindProgramPipeline(m_pipeline);
    // Used by PrepareDraw when no input layout has bound its own vertex array.
    glCreateVertexArrays(1, &m_emptyVertexArray);
    if (!CreateBackBuffer()) {
        ReleaseDevice();
        return Fail("the back buffer could not be created");
    }
    BindBackBuffer();
    SetViewport(0, 0, width, height);

    CreateStates();
    if (!m_samplerManager.Create()) {
        ReleaseDevice();
        return Fail("the sampler states could not be created");
    }
    if (!m_toonTextures.Load(this)) {
        ReleaseDevice();
        return Fail("a toon texture could not be loaded");
    }
    // Stored only on success; OnRecreate passes m_windowed back into Init, so the window mode
    // survives a rebuild.
    m_windowed = windowed ? 1 : 0;
    m_sampleCount = sampleCount;
    return true;
}

// Asks GL which multisample counts the format supports and walks down from the request. With
// supported counts {8, 4, 2} and a request of 6, it tries 6 and 5 and returns 4. A request of 1 or
// less, or no supported counts, gives 1.
int CGraph::ChooseSampleCount(uint32_t format, int requested) const
{
    GLint count = 0;
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
    std::vector<GLint> counts(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) {
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, format, GL_SAMPLES, count, counts.data());
    }
    for (int samples = requested; samples > 1; --samples) {
        if (std::find(counts.begin(), counts.end(), samples) != counts.end()) return samples;
    }
    return 1;
}

// A multisampled back buffer gets a single-sample colour renderbuffer and framebuffer beside it,
// which Present and ReadBackBuffer blit into before reading. Only the back-buffer framebuffer's
// completeness decides the result, and Init tears everything down on failure.
bool CGraph::CreateBackBuffer()
{
    const int samples = m_backBufferSamples;
    glCreateRenderbuffers(1, &m_backBufferRenderbuffer);
    glCreateRenderbuffers(1, &m_depthStencilRenderbuffer);
    if (samples > 1) {
        glNamedRenderbufferStorageMultisample(m_backBufferRenderbuffer, samples, GL_RGBA8, m_width,
                                              m_height);
        glNamedRenderbufferStorageMultisample(m_depthStencilRenderbuffer, samples,
                                              GL_DEPTH24_STENCIL8, m_width, m_height);
        glCreateRenderbuffers(1, &m_resolveRenderbuffer);
        glNamedRenderbufferStorage(m_resolveRenderbuffer, GL_RGBA8, m_width, m_height);
        glCreateFramebuffers(1, &m_resolveFramebuffer);
        glNamedFramebufferRenderbuffer(m_resolveFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       m_resolveRenderbuffer);
    } else {
        glNamedRenderbufferStorage(m_backBufferRenderbuffer, GL_RGBA8, m_width, m_height);
        glNamedRenderbufferStorage(m_depthStencilRenderbuffer, GL_DEPTH24_STENCIL8, m_width,
                                   m_height);
    }
    glCreateFramebuffers(1, &m_backBufferFramebuffer);
    glNamedFramebufferRenderbuffer(m_backBufferFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   m_backBufferRenderbuffer);
    glNamedFramebufferRenderbuffer(m_backBufferFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                                   GL_RENDERBUFFER, m_depthStencilRenderbuffer);
    return glCheckNamedFramebufferStatus(m_backBufferFramebuffer, GL_FRAMEBUFFER) ==
           GL_FRAMEBUFFER_COMPLETE;
}

void CGraph::CreateStates()
{
    // SetBlendMode modes 1, 2 and 3 select these entries by mode - 1; mode 0 uses a
    // default-constructed SBlendState.
    SBlendState& alpha = m_blendStates[0];
    alpha = {true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO, true};
    SBlendState& multiply = m_blendStates[1];
    multiply = {true, true, GL_ZERO, GL_SRC_COLOR, GL_ONE, GL_ZERO, true};
    SBlendState& colourOff = m_blendStates[2];
    colourOff = {true, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, false};
    // Keys are 2 for test plus 1 for write, as SetDepthStencilState builds them; key 3 has no
    // entry, so ApplyDepthStencilKey falls back to SDepthStencilState's defaults.
    m_depthStencilStates.clear();
    m_depthStencilStates[0] = {false, false};
    m_depthStencilStates[1] = {false, true};
    m_depthStencilStates[2] = {true, false};
    m_twoSided = {true, false, true};
    m_reversedWinding = {true, true, false};
    glEnable(GL_MULTISAMPLE);
    glBlendColor(1, 1, 1, 1);
    glBlendEquation(GL_FUNC_ADD);
    // Caches are set and GL state applied directly, because the Set methods return early when the
    // value equals the cache and would leave GL at its own defaults.
    m_blendMode = 0;
    ApplyBlendState(SBlendState{});
    m_currentDepthStencilKey = 3;
    ApplyDepthStencilKey(3);
    m_currentRasterizer = kRasterizerDefault;
    m_isWindingMirrored = false;
    ApplyRasterizer(kRasterizerDefault);
}

void CGraph::ReleaseDevice()
{
    // With no context there are no GL objects to delete; only m_computeShader50 is cleared.
    if (m_context == nullptr) {
        m_computeShader50 = false;
        return;
    }
    // The context is made current first, and toon textures and samplers go before it is destroyed,
    // so their names are deleted in the context that made them.
    m_window->MakeCurrent(m_context);
    m_toonTextures.Release();
    m_currentInputLayout = nullptr;
    m_samplerManager.Release();
    m_twoSided = {};
    m_reversedWinding = {};
    m_depthStencilStates.clear();
    for (SBlendState& state : m_blendStates) state = {};
    ClearBindCaches();
    GLuint framebuffers[] = {m_backBufferFramebuffer, m_resolveFramebuffer};
    // GL ignores zero names in glDelete calls, so the resolve objects of a single-sample back
    // buffer need no separate check.
    glDeleteFramebuffers(2, framebuffers);
    GLuint renderbuffers[] = {m_backBufferRenderbuffer, m_depthStencilRenderbuffer,
                              m_resolveRenderbuffer};
    glDeleteRenderbuffers(3, renderbuffers);
    m_backBufferFramebuffer = m_resolveFramebuffer = 0;
    m_backBufferRenderbuffer = m_depthStencilRenderbuffer = m_resolveRenderbuffer = 0;
    if (m_pipeline != 0) glDeleteProgramPipelines(1, &m_pipeline);
    if (m_emptyVertexArray != 0) glDeleteVertexArrays(1, &m_emptyVertexArray);
    m_pipeline = m_emptyVertexArray = 0;
    m_window->DestroyContext(m_context);
    m_context = nullptr;
    m_computeShader50 = false;
}

// Puts every cache back to the values of a fresh device, so the next Bind or Set call with a real
// value issues its GL call; m_topology of -1 matches no topology, so the first SetTopology always
// counts.
void CGraph::ClearBindCaches()
{
    m_currentVertexShader = m_currentPixelShader = m_currentComputeProgram = 0;
    m_currentVertexConstants[0] = m_currentVertexConstants[1] = m_currentPixelConstant = 0;
    m_blendMode = 0;
    m_currentDepthStencilKey = 3;
    m_currentRasterizer = kRasterizerDefault;
    m_isWindingMirrored = false;
    m_topology = -1;
    m_currentInputLayout = nullptr;
    m_currentVertexArray = 0;
    m_currentVertexBuffer = 0;
    m_currentVertexStride = 0;
    m_currentIndexBuffer = 0;
    m_currentFramebuffer = 0;
    m_samplerManager.ResetCaches();
}

bool CGraph::OnLost()
{
    // With no context there is nothing to lose and the call reports false; each resource runs
    // OnLost while the context is still current.
    if (m_context == nullptr) return false;
    m_window->MakeCurrent(m_context);
    for (CComputeShader* shader : m_computeShaders.GetResources()) shader->OnLost();
    for (CConstantBuffer* buffer : m_constantBuffers.GetResources()) buffer->OnLost();
    for (CIndexBuffer* buffer : m_indexBuffers.GetResources()) buffer->OnLost();
    for (CInputLayout* layout : m_inputLayouts.GetResources()) layout->OnLost();
    for (CRenderTarget* target : m_renderTargets.GetResources()) target->OnLost();
    for (CShader* shader : m_shaders.GetResources()) shader->OnLost();
    for (CStructuredBuffer* buffer : m_structuredBuffers.GetResources()) buffer->OnLost();
    for (CTexture* texture : m_textures.GetResources()) texture->OnLost();
    for (CVertexBuffer* buffer : m_vertexBuffers.GetResources()) buffer->OnLost();
    ReleaseDevice();
    return true;
}

bool CGraph::OnRecreate(int width, int height, int sampleCount)
{
    // The first resource that fails stops the rebuild with a message, leaving the later lists
    // without GL objects while the new device stays.
    if (!Init(m_window, width, height, m_windowed != 0, sampleCount)) return false;
    for (CComputeShader* shader : m_computeShaders.GetResources()) {
        if (!shader->OnRecreate()) return Fail("a compute shader could not be rebuilt");
    }
    for (CConstantBuffer* buffer : m_constantBuffers.GetResources()) {
        if (!buffer->OnRecreate()) return Fail("a constant buffer could not be rebuilt");
    }
    for (CIndexBuffer* buffer : m_indexBuffers.GetResources()) {
        if (!buffer->OnRecreate()) return Fail("an index buffer could not be rebuilt");
    }
    for (CInputLayout* layout : m_inputLayouts.GetResources()) {
        if (!layout->OnRecreate()) return Fail("an input layout could not be rebuilt");
    }
    for (CRenderTarget* target : m_renderTargets.GetResources()) {
        if (!target->OnRecreate()) return Fail("a render target could not be rebuilt");
    }
    for (CShader* shader : m_shaders.GetResources()) {
        if (!shader->OnRecreate()) return Fail("a shader could not be rebuilt");
    }
    for (CStructuredBuffer* buffer : m_structuredBuffers.GetResources()) {
        if (!buffer->OnRecreate()) return Fail("a structured buffer could not be rebuilt");
    }
    for (CTexture* texture : m_textures.GetResources()) {
        if (!texture->OnRecreate()) return Fail("a texture could not be rebuilt");
    }
    for (CVertexBuffer* buffer : m_vertexBuffers.GetResources()) {
        if (!buffer->OnRecreate()) return Fail("a vertex buffer could not be rebuilt");
    }
    return true;
}

void CGraph::ResetBindings()
{
    // Texture units, storage buffers and compute uniform slots are cleared in raw GL since no
    // cache tracks them. Shaders, constant buffers and the input layout go through the Bind
    // methods so their caches stay in step with GL.
    if (m_context == nullptr) return;
    for (int i = 0; i < slot::kVertexTextureCount; ++i) {
        glBindTextureUnit(slot::kVertexTexture0 + i, 0);
    }
    for (int i = 0; i < slot::kPixelTextureCount; ++i) glBindTextureUnit(i, 0);
    for (int i = 0; i < slot::kComputeBufferCount; ++i) {
        glBindTextureUnit(slot::kComputeTexture0 + i, 0);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeBuffer0 + i, 0);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeUnordered0, 0);
    BindVertexShader(0);
    BindVertexConstantBuffer(0, 0);
    BindVertexConstantBuffer(1, 0);
    BindPixelShader(0);
    BindPixelConstantBuffer(0);
    BindComputeProgram(0);
    for (int i = 0; i < slot::kComputeConstantCount; ++i) {
        glBindBufferBase(GL_UNIFORM_BUFFER, slot::kComputeConstant0 + i, 0);
    }
    BindInputLayout(nullptr, 0);
}

void CGraph::ApplyBlendState(const SBlendState& state)
{
    // Only draw buffer 0 is touched, by the indexed blend and colour-mask calls.
    if (state.enabled) {
        glEnablei(GL_BLEND, 0);
        glBlendFuncSeparatei(0, state.sourceColour, state.destinationColour, state.sourceAlpha,
                             state.destinationAlpha);
    } else {
        glDisablei(GL_BLEND, 0);
    }
    const GLboolean write = state.writeColour ? GL_TRUE : GL_FALSE;
    glColorMaski(0, write, write, write, write);
}

void CGraph::SetBlendMode(int mode)
{
    // Modes outside 0..3 and repeats of the current mode are ignored, so CountBind counts only
    // real changes.
    if (m_context == nullptr || mode < 0 || mode > 3 || mode == m_blendMode) return;
    ApplyBlendState(mode == 0 ? SBlendState{} : m_blendStates[mode - 1]);
    m_blendMode = mode;
    CountBind(EBindKind::Blend);
}

void CGraph::ApplyDepthStencilKey(int key)
{
    // As on the modelled device, a disabled depth test also writes no depth.
    SDepthStencilState state;
    // A key missing from the map leaves state at its defaults. Stencil testing is always switched
    // off.
    auto found = m_depthStencilStates.find(key);
    if (found != m_depthStencilStates.end()) state = found->second;
    if (state.test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state.test && state.write ? GL_TRUE : GL_FALSE);
    glDisable(GL_STENCIL_TEST);
}

void CGraph::SetDepthStencilState(bool test, bool write)
{
    const int key = (test ? 2 : 0) + (write ? 1 : 0);
    if (m_context == nullptr || key == m_currentDepthStencilKey) return;
    ApplyDepthStencilKey(key);
    m_currentDepthStencilKey = key;
    CountBind(EBindKind::DepthStencil);
}

void CGraph::ApplyRasterizer(int kind)
{
    SRasterizerState state;  // the device default: back faces culled, clockwise front
    // Any other kind keeps the default. Mirroring flips the front face: a clockwise default with
    // mirroring on gives GL_CCW.
    if (kind == kRasterizerTwoSided) state = m_twoSided;
    if (kind == kRasterizerReversed) state = m_reversedWinding;
    if (state.cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // With the upper-left origin GL judges winding as seen on screen, so clockwise is GL_CW.
    glFrontFace(state.frontClockwise != m_isWindingMirrored ? GL_CW : GL_CCW);
}

void CGraph::SetWindingMirrored(bool isMirrored)
{
    // Re-applies the current rasterizer kind, since the mirror flag only takes effect inside
    // ApplyRasterizer.
    if (m_context == nullptr || isMirrored == m_isWindingMirrored) return;
    m_isWindingMirrored = isMirrored;
    ApplyRasterizer(m_currentRasterizer);
    CountBind(EBindKind::Rasterizer);
}

void CGraph::SetRasterizerState(int kind)
{
    if (m_context == nullptr || kind < 0 || kind > 2 || kind == m_currentRasterizer) return;
    ApplyRasterizer(kind);
    m_currentRasterizer = kind;
    CountBind(EBindKind::Rasterizer);
}

void CGraph::RestoreWriteMasks()
{
    // The clear methods force colour or depth writes on; this puts the masks back to what the
    // cached blend mode and depth key need.
    ApplyBlendState(m_blendMode == 0 ? SBlendState{} : m_blendStates[m_blendMode - 1]);
    ApplyDepthStencilKey(m_currentDepthStencilKey);
}

void CGraph::SetViewport(int x, int y, int width, int height)
{
    // Stored before the context check, so GetViewport returns the last value even with no device.
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    if (m_context == nullptr) return;
    glViewport(x, y, width, height);
    glDepthRangef(0.0f, 1.0f);
}

void CGraph::GetViewport(int viewport[4]) const
{
    std::memcpy(viewport, m_viewport, sizeof(m_viewport));
}

bool CGraph::SetSampler(int slot, bool anisotropic, bool linear, bool clamp)
{
    return m_samplerManager.Bind(slot, CSamplerManager::GetIndex(anisotropic, linear, clamp));
}

void CGraph::SetFramebuffer(uint32_t framebuffer)
{
    // Cached so ReadBackBuffer can restore the read binding it changes.
    m_currentFramebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void CGraph::BindBackBuffer()
{
    SetFramebuffer(m_backBufferFramebuffer);
}

void CGraph::ClearBackBuffer(float r, float g, float b, float a)
{
    if (m_backBufferFramebuffer == 0) return;
    const float colour[4] = {r, g, b, a};
    // Clears obey the colour write mask, so all four channels are enabled for the clear and
    // RestoreWriteMasks puts the mask back.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(m_backBufferFramebuffer, GL_COLOR, 0, colour);
    RestoreWriteMasks();
}

void CGraph::ClearBackBufferDepth()
{
    if (m_backBufferFramebuffer == 0) return;
    const float depth = 1.0f;
    glDepthMask(GL_TRUE);
    // 1.0 is the far end of the 0..1 range, so every GL_LESS test passes after the clear.
    glClearNamedFramebufferfv(m_backBufferFramebuffer, GL_DEPTH, 0, &depth);
    RestoreWriteMasks();
}

void CGraph::ClearCurrentDepth()
{
    if (m_context == nullptr) return;
    const float depth = 1.0f;
    glDepthMask(GL_TRUE);
    glClearBufferfv(GL_DEPTH, 0, &depth);
    RestoreWriteMasks();
}

void CGraph::Present()
{
    if (m_context == nullptr) return;
    GLuint source = m_backBufferFramebuffer;
    // A multisampled back buffer is first resolved at equal size with GL_NEAREST; only the
    // single-sample copy is scaled.
    if (m_backBufferSamples > 1) {
        glBlitNamedFramebuffer(m_backBufferFramebuffer, m_resolveFramebuffer, 0, 0, m_width,
                               m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_resolveFramebuffer;
    }
    // The copy stretches to the drawable size with GL_LINEAR: a 1280 by 720 back buffer on a 2560
    // by 1440 drawable is doubled.
    int width = 0, height = 0;
    m_window->GetDrawableSize(width, height);
    // The window's framebuffer has its origin at the bottom: flip while copying.
    glBlitNamedFramebuffer(source, 0, 0, 0, m_width, m_height, 0, height, width, 0,
                           GL_COLOR_BUFFER_BIT, GL_LINEAR);
    m_window->SwapBuffers();
}

bool CGraph::ReadBackBuffer(CSurface& image)
{
    if (m_context == nullptr || !image.IsValid() || image.GetBitsPerPixel() != 32 ||
        image.GetWidth() != m_width || image.GetHeight() != m_height) {
        return false;
    }
    GLuint source = m_backBufferFramebuffer;
    if (m_backBufferSamples > 1) {
        glBlitNamedFramebuffer(m_backBufferFramebuffer, m_resolveFramebuffer, 0, 0, m_width,
                               m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_resolveFramebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Row length in pixels follows the image's pitch: a pitch of 5120 bytes gives 1280 pixels, so
    // padded rows land at their own addresses.
    glPixelStorei(GL_PACK_ROW_LENGTH, image.GetPitch() / 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.GetPixelAddress(0, 0));
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // glBindFramebuffer with GL_FRAMEBUFFER sets both bindings, so the cached framebuffer is the
    // read binding to restore.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_currentFramebuffer);
    return true;
}

bool CGraph::BindVertexShader(uint32_t program)
{
    // Returns true only when the stage changed; program 0 detaches the vertex stage from the
    // pipeline.
    if (program == m_currentVertexShader) return false;
    glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT, program);
    m_currentVertexShader = program;
    CountBind(EBindKind::VertexShader);
    return true;
}

bool CGraph::BindPixelShader(uint32_t program)
{
    if (program == m_currentPixelShader) return false;
    glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, program);
    m_currentPixelShader = program;
    CountBind(EBindKind::PixelShader);
    return true;
}

void CGraph::BindComputeProgram(uint32_t program)
{
    if (program == m_currentComputeProgram) return;
    glUseProgramStages(m_pipeline, GL_COMPUTE_SHADER_BIT, program);
    m_currentComputeProgram = program;
}

void CGraph::BindVertexConstantBuffer(int slot, uint32_t buffer)
{
    if (slot < 0 || slot > 1 || m_currentVertexConstants[slot] == buffer) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, slot == 0 ? slot::kVertexConstant0 : slot::kVertexConstant1,
                     buffer);
    m_currentVertexConstants[slot] = buffer;
    CountBind(EBindKind::ConstantBuffer);
}

void CGraph::BindPixelConstantBuffer(uint32_t buffer)
{
    if (m_currentPixelConstant == buffer) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, slot::kPixelConstant0, buffer);
    m_currentPixelConstant = buffer;
    CountBind(EBindKind::ConstantBuffer);
}

void CGraph::BindInputLayout(const CInputLayout* layout, uint32_t vertexArray)
{
    // The cache updates even with no context. Each vertex array keeps its own buffer bindings, so
    // the cached vertex and index buffers are attached to the newly bound one.
    if (layout == m_currentInputLayout && vertexArray == m_currentVertexArray) return;
    m_currentInputLayout = layout;
    m_currentVertexArray = vertexArray;
    if (m_context == nullptr) return;
    glBindVertexArray(vertexArray);
    CountBind(EBindKind::InputLayout);
    // The vertex and index buffers set before belong to the new vertex array too.
    if (vertexArray != 0) {
        glVertexArrayVertexBuffer(vertexArray, 0, m_currentVertexBuffer, 0, m_currentVertexStride);
        glVertexArrayElementBuffer(vertexArray, m_currentIndexBuffer);
    }
}

void CGraph::BindVertexBuffer(uint32_t buffer, int stride)
{
    // Only binding 0 is used. With no vertex array bound the buffer is only cached, and
    // PrepareDraw or the next BindInputLayout attaches it.
    m_currentVertexBuffer = buffer;
    m_currentVertexStride = stride;
    if (m_currentVertexArray != 0) {
        glVertexArrayVertexBuffer(m_currentVertexArray, 0, buffer, 0, stride);
    }
}

void CGraph::BindIndexBuffer(uint32_t buffer)
{
    m_currentIndexBuffer = buffer;
    if (m_currentVertexArray != 0) glVertexArrayElementBuffer(m_currentVertexArray, buffer);
}

void CGraph::SetTopology(ETopology topology)
{
    // No GL call: GL takes the primitive type with each draw, so only the cache and count change.
    const int value = static_cast<int>(topology);
    if (m_topology == value) return;
    m_topology = value;
    CountBind(EBindKind::Topology);
}

void CGraph::PrepareDraw()
{
    // m_currentVertexArray stays 0 here, so every draw without an input layout attaches the cached
    // buffers to the empty vertex array again.
    if (m_currentVertexArray == 0) {
        glBindVertexArray(m_emptyVertexArray);
        glVertexArrayVertexBuffer(m_emptyVertexArray, 0, m_currentVertexBuffer, 0,
                                  m_currentVertexStride);
        glVertexArrayElementBuffer(m_emptyVertexArray, m_currentIndexBuffer);
    }
}

void CGraph::ForgetProgram(uint32_t program)
{
    // Goes through the Bind methods so a pipeline stage that still holds the program is detached
    // before the caller deletes it.
    if (program == 0 || m_context == nullptr) return;
    if (m_currentVertexShader == program) BindVertexShader(0);
    if (m_currentPixelShader == program) BindPixelShader(0);
    if (m_currentComputeProgram == program) BindComputeProgram(0);
}

void CGraph::ForgetBuffer(uint32_t buffer)
{
    // Only caches change: GL may hand out a deleted name again, and a leftover cache entry would
    // then skip binding the new buffer.
    if (buffer == 0) return;
    for (uint32_t& bound : m_currentVertexConstants) {
        if (bound == buffer) bound = 0;
    }
    if (m_currentPixelConstant == buffer) m_currentPixelConstant = 0;
    if (m_currentVertexBuffer == buffer) m_currentVertexBuffer = 0;
    if (m_currentIndexBuffer == buffer) m_currentIndexBuffer = 0;
}

void CGraph::ResetBindCounts()
{
    std::fill(std::begin(m_bindCounts), std::end(m_bindCounts), 0);
}

}  // namespace graph
