// The compute shader that adds one vertex morph's weighted offsets to device-side vertices,
// loaded from "SystemData\MorphShader.sha", with its 32-byte constant buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace graph {
class CComputeShader;
class CGraph;
class CStructuredBuffer;
}  // namespace graph

class CPolyMorphShader {
public:
    static constexpr const char* kArchivePath = "SystemData\\MorphShader.sha";
    static constexpr uint32_t kConstantSize = 32;
    static constexpr uint32_t kGroupSize = 512;
    // The device accepts at most this many groups per dimension; larger jobs loop in the shader.
    static constexpr uint32_t kMaxGroupCount = 65535;

    // The constant buffer; the shader reads the same layout (std140).
    struct SConstants {
        uint32_t offsetCount = 0;   // morph pass: offsets; copy pass: 32-bit words to copy
        uint32_t vertexStride = 0;  // bytes
        float weight = 0.0f;
        uint32_t isCopyPass = 0;  // 1: copy t0 into u0 word by word
        uint32_t reserved[4] = {};
    };
    static_assert(sizeof(SConstants) == kConstantSize);

    CPolyMorphShader();
    virtual ~CPolyMorphShader();
    CPolyMorphShader(const CPolyMorphShader&) = delete;
    CPolyMorphShader& operator=(const CPolyMorphShader&) = delete;

    // Loads entry 0 of the archive (kArchivePath unless given) and creates the shader.
    bool Create(graph::CGraph* graph, std::string_view archivePath = kArchivePath);
    void Release();
    bool IsCreated() const;

    // Groups for `count` offsets: P / 512, where P is the smallest power of two not below the
    // count rounded up to a multiple of 512; capped at kMaxGroupCount.
    static uint32_t GetGroupCount(uint32_t count);

    // vertices[i].position += weight × offsets[i] for every offset i; `vertices` is a raw
    // buffer (kind 3) of `vertexStride`-byte vertices whose first three floats are the position.
    bool ApplyMorph(graph::CStructuredBuffer& vertexIndices, graph::CStructuredBuffer& offsets,
                    uint32_t offsetCount, float weight, graph::CStructuredBuffer& vertices,
                    uint32_t vertexStride);
    // Copies `wordCount` 32-bit words from `source` (kind 2 or 3) into `target` (kind 3).
    bool Copy(graph::CStructuredBuffer& source, graph::CStructuredBuffer& target,
              uint32_t wordCount);
    // Unbinds u0 and the shader's inputs.
    void Unbind();

    const std::string& GetError() const { return m_error; }

private:
    bool Run(const SConstants& constants, uint32_t groupCount);

    std::unique_ptr<graph::CComputeShader> m_shader;
    std::string m_error;
};
