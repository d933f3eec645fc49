// How vertex bytes map onto the vertex shader's inputs: a vertex-array format built from the
// element codes, every element directly after the previous one in buffer slot 0.
//
// Codes and the shader input locations they feed:
//   1 POSITION 3 float → 0     2 NORMAL 3 float → 1      3 TANGENT 3 float → 2
//   4 COLOR 4 unorm8 → 3       6 TEXCOORD0 2 float → 4   7 TEXCOORD1 2 float → 5
//   8 TEXCOORD2 2 float → 6    9 BLENDINDICES0 4 int → 7 10 BLENDWEIGHT 4 float → 8
//  11 BLENDINDICES1 1 int → 9
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CInputLayout {
public:
    explicit CInputLayout(CGraph* graph);
    virtual ~CInputLayout();
    CInputLayout(const CInputLayout&) = delete;
    CInputLayout& operator=(const CInputLayout&) = delete;

    // Fails for an unlisted code, for bytecode that is not a SPIR-V module, and when the
    // shader reads an input location that the codes do not provide.
    bool Create(const std::vector<int32_t>& codes, const void* bytecode, uint32_t size);
    bool Bind();

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_vertexArray != 0; }
    // Shader input location of an element code, −1 for an unlisted code.
    static int GetLocation(int32_t code);
    // Bytes one element takes, 0 for an unlisted code.
    static int GetElementSize(int32_t code);

private:
    void ReleaseLayout();

    CGraph* m_graph;
    uint32_t m_vertexArray = 0;
    std::vector<int32_t> m_codes;
    std::vector<uint8_t> m_bytecode;
};

}  // namespace graph
