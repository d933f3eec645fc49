// A compute shader made from SPIR-V bytecode, with its one constant buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CComputeShader {
public:
    explicit CComputeShader(CGraph* graph);
    virtual ~CComputeShader();
    CComputeShader(const CComputeShader&) = delete;
    CComputeShader& operator=(const CComputeShader&) = delete;

    // Fails without the device's compute flag.
    bool Create(const void* bytecode, uint32_t size, uint32_t constantSize);
    bool UpdateConstants(const void* bytes);
    // Binds the shader and its constant buffer (compute constant slot 0) and runs the groups;
    // writes are visible to every later use.
    bool Dispatch(uint32_t x, uint32_t y, uint32_t z);
    void UnbindCompute();

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_program != 0; }

private:
    void ReleaseObjects();

    CGraph* m_graph;
    uint32_t m_program = 0;
    std::vector<uint8_t> m_bytecode;
    uint32_t m_constantBuffer = 0;
    uint32_t m_constantSize = 0;
};

}  // namespace graph
