// Morphed vertex data of one model: the CPU path (a copy of the base vertices with the active
// vertex morphs added, uploaded into a dynamic vertex buffer) and the device path (a raw
// structured buffer the morph compute shader writes). Drawing reads whichever exists.
#pragma once

#include "model/PolyMorphShader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace graph {
class CGraph;
class CStructuredBuffer;
class CVertexBuffer;
}  // namespace graph

class CPolyMorph;

// A vertex morph active this frame with its weight.
struct SActiveMorph {
    float weight = 0.0f;
    CPolyMorph* morph = nullptr;
};

// The model's unmorphed vertices: the first three floats of each vertex are its position.
struct SBaseVertices {
    const uint8_t* bytes = nullptr;
    uint32_t stride = 0;  // bytes, a multiple of 4 and at least 12
    uint32_t vertexCount = 0;
};

enum EMorphMode : int32_t { kMorphModeOff = 0, kMorphModeCPU = 1, kMorphModeDevice = 2 };

class CPolyMorphVertices {
public:
    CPolyMorphVertices();
    virtual ~CPolyMorphVertices();
    CPolyMorphVertices(const CPolyMorphVertices&) = delete;
    CPolyMorphVertices& operator=(const CPolyMorphVertices&) = delete;

    // Applies `active` for the morph mode: mode 0 releases both paths; with no active morph the
    // mode's path is released. False (with GetError) when the base vertices are unusable, a
    // morph names a vertex beyond them, or a device call fails; the buffers of the mode's path
    // are then released so that drawing falls back to the base buffer.
    bool Update(int32_t morphMode, graph::CGraph* graph, const SBaseVertices& base,
                std::span<const SActiveMorph> active);
    void Release();
    void ReleaseCPUPath();

    // The CPU path's arithmetic: `morphed` becomes the base vertices with weight × offset added
    // to each offset's position. False, leaving `morphed` empty, when the base vertices are
    // unusable or a morph names a vertex beyond them.
    static bool MorphOnCPU(const SBaseVertices& base, std::span<const SActiveMorph> active,
                           std::vector<uint8_t>& morphed);
    void ReleaseDevicePath();

    // The CPU path's buffer and its source bytes; null / empty when the path is idle.
    graph::CVertexBuffer* GetMorphedVertexBuffer() const { return m_morphedBuffer.get(); }
    const std::vector<uint8_t>& GetMorphedVertices() const { return m_morphedVertices; }
    // The device path's buffer (vertex buffer, shader resource and unordered-access target).
    graph::CStructuredBuffer* GetDeviceVertexBuffer() const { return m_deviceVertices.get(); }

    const std::string& GetError() const { return m_error; }

private:
    static bool AreMorphsInside(const SBaseVertices& base, std::span<const SActiveMorph> active);
    bool UpdateOnCPU(graph::CGraph* graph, const SBaseVertices& base,
                     std::span<const SActiveMorph> active);
    bool UpdateOnDevice(graph::CGraph* graph, const SBaseVertices& base,
                        std::span<const SActiveMorph> active);
    bool PrepareDeviceBuffers(graph::CGraph* graph, const SBaseVertices& base);
    bool Fail(std::string message);

    std::unique_ptr<graph::CVertexBuffer> m_morphedBuffer;
    std::vector<uint8_t> m_morphedVertices;
    uint32_t m_morphedStride = 0;
    // The base vertices on the device, the morphed copy and the shader that writes it.
    std::unique_ptr<graph::CStructuredBuffer> m_deviceBase;
    std::unique_ptr<graph::CStructuredBuffer> m_deviceVertices;
    const uint8_t* m_deviceBaseSource = nullptr;
    uint32_t m_deviceBaseSize = 0;
    std::unique_ptr<CPolyMorphShader> m_shader;
    bool m_hasShaderFailed = false;
    std::string m_shaderError;
    std::string m_error;
};
