// The graphics device: the only code that talks to OpenGL. It owns the context, the back
// buffer, the fixed pipeline states, the sampler set, the toon ramps and one registry per
// resource kind, and it caches what is bound so that redundant binds are skipped. Resources
// keep CPU copies so that OnLost / OnRecreate can tear the device down and rebuild it while
// callers keep their pointers.
//
// Conventions: framebuffer row 0 is the top row (clip control upper-left), depth runs 0..1, a
// face that is clockwise on screen is a front face, texture row 0 is the image's top row.
#pragma once

#include "graph/ResourceManager.h"
#include "graph/SamplerManager.h"
#include "graph/ToonTextureList.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform {
class CGLWindow;
}

class CSurface;

namespace graph {

class CComputeShader;
class CConstantBuffer;
class CIndexBuffer;
class CInputLayout;
class CRenderTarget;
class CShader;
class CStructuredBuffer;
class CTexture;
class CVertexBuffer;

// What the bind statistics count: calls that reached GL.
enum class EBindKind {
    VertexShader,
    PixelShader,
    ConstantBuffer,
    InputLayout,
    Rasterizer,
    Blend,
    Topology,
    Sampler,
    DepthStencil,
    Count
};

// Blend state: factors of colour and alpha, and whether colour is written.
struct SBlendState {
    bool created = false;
    bool enabled = false;
    uint32_t sourceColour = 0, destinationColour = 0, sourceAlpha = 0, destinationAlpha = 0;
    bool writeColour = true;
};

struct SDepthStencilState {
    bool test = true;
    bool write = true;
};

struct SRasterizerState {
    bool created = false;
    bool cull = true;
    bool frontClockwise = true;
};

enum ERasterizer { kRasterizerDefault = 0, kRasterizerTwoSided = 1, kRasterizerReversed = 2 };

// How the vertices of a draw form primitives. A line list takes each pair of vertices as one
// line one pixel wide.
enum class ETopology { TriangleList = 0, TriangleStrip = 1, LineList = 2 };

class CGraph {
public:
    CGraph();
    virtual ~CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    bool Init(platform::CGLWindow* window, int width, int height, bool windowed, int sampleCount);
    bool OnLost();
    bool OnRecreate(int width, int height, int sampleCount);
    void ResetBindings();

    // 0 opaque, 1 alpha, 2 multiplicative, 3 colour writes off.
    void SetBlendMode(int mode);
    void SetViewport(int x, int y, int width, int height);
    bool SetSampler(int slot, bool anisotropic, bool linear, bool clamp);
    // Key test × 2 + write; key 3 is the device default.
    void SetDepthStencilState(bool test, bool write);
    void SetRasterizerState(int kind);
    // A view reflected in a plane turns every triangle's winding round; while mirrored, the
    // rasterizer states take the other winding as their front.
    void SetWindingMirrored(bool isMirrored);

    // The back buffer: bind it as the render target, clear it, show it, read it.
    void BindBackBuffer();
    void ClearBackBuffer(float r, float g, float b, float a);
    void ClearBackBufferDepth();
    // Clears the depth of whatever target draws go to now (an eye, a render target or the back
    // buffer), so that what follows lies over everything drawn so far.
    void ClearCurrentDepth();
    void Present();
    bool ReadBackBuffer(CSurface& image);

    bool MakeCurrent();
    bool IsCreated() const { return m_context != nullptr; }
    bool HasComputeShader50() const { return m_computeShader50; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetSampleCount() const { return m_backBufferSamples; }
    CTexture* GetToonTexture(int n) const { return m_toonTextures.Get(n); }
    CSamplerManager& GetSamplerManager() { return m_samplerManager; }
    const std::string& GetError() const { return m_error; }
    int GetBlendMode() const { return m_blendMode; }

    // The highest count from `requested` down to 2 at which the format can be multisampled;
    // 1 when none can.
    int ChooseSampleCount(uint32_t format, int requested) const;

    // Bind cache entry points used by the resources.
    bool BindVertexShader(uint32_t program);
    bool BindPixelShader(uint32_t program);
    void BindComputeProgram(uint32_t program);
    void BindVertexConstantBuffer(int slot, uint32_t buffer);
    void BindPixelConstantBuffer(uint32_t buffer);
    void BindInputLayout(const CInputLayout* layout, uint32_t vertexArray);
    const CInputLayout* GetCurrentInputLayout() const { return m_currentInputLayout; }
    void BindVertexBuffer(uint32_t buffer, int stride);
    void BindIndexBuffer(uint32_t buffer);
    // Counts a change only when the topology differs from the last one set.
    void SetTopology(ETopology topology);
    // Makes sure a vertex array is bound before a draw.
    void PrepareDraw();
    // Current render target and viewport, saved and restored by render targets.
    void SetFramebuffer(uint32_t framebuffer);
    uint32_t GetFramebuffer() const { return m_currentFramebuffer; }
    void GetViewport(int viewport[4]) const;
    // Clears of colour or depth ignore the write masks of the current states, as on the
    // device this layer models; afterwards the masks of the current states are restored.
    void RestoreWriteMasks();

    // A program or buffer about to be deleted leaves the bind cache, since GL reuses names.
    void ForgetProgram(uint32_t program);
    void ForgetBuffer(uint32_t buffer);

    void CountBind(EBindKind kind) { ++m_bindCounts[static_cast<int>(kind)]; }
    uint64_t GetBindCount(EBindKind kind) const { return m_bindCounts[static_cast<int>(kind)]; }
    void ResetBindCounts();

    CResourceManager<CComputeShader>& GetComputeShaders() { return m_computeShaders; }
    CResourceManager<CConstantBuffer>& GetConstantBuffers() { return m_constantBuffers; }
    CResourceManager<CIndexBuffer>& GetIndexBuffers() { return m_indexBuffers; }
    CResourceManager<CInputLayout>& GetInputLayouts() { return m_inputLayouts; }
    CResourceManager<CRenderTarget>& GetRenderTargets() { return m_renderTargets; }
    CResourceManager<CShader>& GetShaders() { return m_shaders; }
    CResourceManager<CStructuredBuffer>& GetStructuredBuffers() { return m_structuredBuffers; }
    CResourceManager<CTexture>& GetTextures() { return m_textures; }
    CResourceManager<CVertexBuffer>& GetVertexBuffers() { return m_vertexBuffers; }

private:
    bool Fail(const char* message);
    void ReleaseDevice();
    bool CreateBackBuffer();
    void CreateStates();
    void ApplyBlendState(const SBlendState& state);
    void ApplyDepthStencilKey(int key);
    void ApplyRasterizer(int kind);
    bool LoadToonTextures();
    void ClearBindCaches();

    platform::CGLWindow* m_window = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_windowed = 1;
    int32_t m_sampleCount = 0;
    void* m_context = nullptr;  // device and immediate context in one
    // Back buffer: framebuffer (render-target view), depth-stencil renderbuffer, colour
    // renderbuffer; a single-sample copy for showing and reading a multisampled one.
    uint32_t m_backBufferFramebuffer = 0;
    uint32_t m_depthStencilRenderbuffer = 0;
    uint32_t m_backBufferRenderbuffer = 0;
    uint32_t m_resolveFramebuffer = 0;
    uint32_t m_resolveRenderbuffer = 0;
    int m_backBufferSamples = 1;
    // Bind cache.
    uint32_t m_currentVertexShader = 0;
    uint32_t m_currentVertexConstants[2] = {};
    uint32_t m_currentPixelShader = 0;
    uint32_t m_currentPixelConstant = 0;
    int32_t m_blendMode = 0;
    SBlendState m_blendStates[3];  // alpha, multiplicative, colour writes off
    std::map<int32_t, SDepthStencilState> m_depthStencilStates;
    int32_t m_currentDepthStencilKey = 3;
    SRasterizerState m_twoSided;
    SRasterizerState m_reversedWinding;
    int32_t m_currentRasterizer = kRasterizerDefault;
    bool m_isWindingMirrored = false;
    CSamplerManager m_samplerManager;
    int32_t m_topology = -1;  // an ETopology, or -1 before the first draw
    bool m_computeShader50 = false;
    const CInputLayout* m_currentInputLayout = nullptr;
    CToonTextureList m_toonTextures;

    CResourceManager<CComputeShader> m_computeShaders;
    CResourceManager<CConstantBuffer> m_constantBuffers;
    CResourceManager<CIndexBuffer> m_indexBuffers;
    CResourceManager<CInputLayout> m_inputLayouts;
    CResourceManager<CRenderTarget> m_renderTargets;
    CResourceManager<CShader> m_shaders;
    CResourceManager<CStructuredBuffer> m_structuredBuffers;
    CResourceManager<CTexture> m_textures;
    CResourceManager<CVertexBuffer> m_vertexBuffers;

    // GL objects with no counterpart on the modelled device: the program pipeline that holds
    // the bound stages, and an empty vertex array for draws without an input layout.
    uint32_t m_pipeline = 0;
    uint32_t m_emptyVertexArray = 0;
    uint32_t m_currentComputeProgram = 0;
    uint32_t m_currentVertexArray = 0;
    uint32_t m_currentVertexBuffer = 0;
    int m_currentVertexStride = 0;
    uint32_t m_currentIndexBuffer = 0;
    uint32_t m_currentFramebuffer = 0;
    int m_viewport[4] = {};
    uint64_t m_bindCounts[static_cast<int>(EBindKind::Count)] = {};
    std::string m_error;
};

}  // namespace graph
