// A vertex and pixel shader pair made from SPIR-V bytecode, with the constant buffers it reads:
// vertex slots 0 and 1, pixel slot 0 (size 0 = none).
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CShader {
public:
    explicit CShader(CGraph* graph);
    virtual ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    bool Create(const void* vertexBytecode, uint32_t vertexSize, const void* pixelBytecode,
                uint32_t pixelSize, uint32_t vertexConstant0Size, uint32_t vertexConstant1Size,
                uint32_t pixelConstant0Size);
    // Sets each stage and constant buffer whose cache entry differs; false without shaders.
    bool Bind();
    // Whole-buffer writes of the three constant buffers; false when there is no such buffer.
    bool UpdateVertexConstants(int slot, const void* bytes);
    bool UpdatePixelConstants(const void* bytes);

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_vertexProgram != 0 && m_pixelProgram != 0; }
    const std::vector<uint8_t>& GetVertexBytecode() const { return m_vertexBytecode; }
    uint32_t GetConstantSize(int index) const { return m_constantSizes[index]; }

private:
    void ReleaseObjects();

    CGraph* m_graph;
    uint32_t m_vertexProgram = 0;
    std::vector<uint8_t> m_vertexBytecode;
    uint32_t m_pixelProgram = 0;
    std::vector<uint8_t> m_pixelBytecode;
    uint32_t m_constantBuffers[3] = {};  // vertex 0, vertex 1, pixel 0
    uint32_t m_constantSizes[3] = {};
};

}  // namespace graph
