/*
 * Turns a list of element codes into a GL vertex array. The array is built only after the shader's
 * SPIR-V shows that every input location it reads is provided. Attributes are packed one after
 * another in code order and all read from binding 0. The codes and bytecode are kept so OnRecreate
 * can rebuild the array after OnLost.
 */
#include "graph/InputLayout.h"

#include "graph/Graph.h"
#include "graph/SpirvModule.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace graph {
namespace {

// One table row per element code: its attribute location, its component count and type, whether it
// is read as an integer or normalised, and its size in bytes within a vertex.
struct SElementFormat {
    int32_t code;
    int location;
    int components;
    GLenum type;
    bool integer;
    bool normalised;
    int size;
};

const SElementFormat kFormats[] = {
    {1, 0, 3, GL_FLOAT, false, false, 12},  {2, 1, 3, GL_FLOAT, false, false, 12},
    {3, 2, 3, GL_FLOAT, false, false, 12},  {4, 3, 4, GL_UNSIGNED_BYTE, false, true, 4},
    {6, 4, 2, GL_FLOAT, false, false, 8},   {7, 5, 2, GL_FLOAT, false, false, 8},
    {8, 6, 2, GL_FLOAT, false, false, 8},   {9, 7, 4, GL_INT, true, false, 16},
    {10, 8, 4, GL_FLOAT, false, false, 16}, {11, 9, 1, GL_INT, true, false, 4},
};

// Linear search; returns null for a code the table does not hold.
const SElementFormat* FindFormat(int32_t code)
{
    for (const SElementFormat& format : kFormats) {
        if (format.code == code) return &format;
    }
    return nullptr;
}

}  // namespace

CInputLayout::CInputLayout(CGraph* graph) : m_graph(graph)
{
    graph->GetInputLayouts().Add(this);
}

CInputLayout::~CInputLayout()
{
    ReleaseLayout();
    m_graph->GetInputLayouts().Remove(this);
}

int CInputLayout::GetLocation(int32_t code)
{
    const SElementFormat* format = FindFormat(code);
    return format ? format->location : -1;
}

int CInputLayout::GetElementSize(int32_t code)
{
    const SElementFormat* format = FindFormat(code);
    return format ? format->size : 0;
}

bool CInputLayout::Create(const std::vector<int32_t>& codes, const void* bytecode, uint32_t size)
{
    ReleaseLayout();
    // Every check below runs before any GL object exists, so a failure leaves no vertex array.
    if (codes.empty()) return false;
    std::vector<int> provided;
    for (int32_t code : codes) {
        const SElementFormat* format = FindFormat(code);
        if (format == nullptr) return false;
        provided.push_back(format->location);
    }
    CSpirvModule module;
    if (!module.Parse(bytecode, size)) return false;
    for (int location : module.GetInputLocations()) {
        // A shader input with no matching element fails. Elements the shader does not read are
        // allowed.
        if (std::find(provided.begin(), provided.end(), location) == provided.end()) return false;
    }
    // OnRecreate passes these same members back in, and the guards prevent a vector from assigning
    // from its own storage.
    if (&codes != &m_codes) m_codes = codes;
    const auto* begin = static_cast<const uint8_t*>(bytecode);
    if (begin != m_bytecode.data()) m_bytecode.assign(begin, begin + size);

    glCreateVertexArrays(1, &m_vertexArray);
    if (m_vertexArray == 0) return false;
    GLuint offset = 0;
    // Offsets add up in list order. Codes {1, 2, 6} put their attributes at 0, 12 and 24 bytes,
    // giving a 32-byte vertex.
    for (int32_t code : m_codes) {
        const SElementFormat* format = FindFormat(code);
        const GLuint location = static_cast<GLuint>(format->location);
        glEnableVertexArrayAttrib(m_vertexArray, location);
        if (format->integer) {
            glVertexArrayAttribIFormat(m_vertexArray, location, format->components, format->type,
                                       offset);
        } else {
            glVertexArrayAttribFormat(m_vertexArray, location, format->components, format->type,
                                      format->normalised ? GL_TRUE : GL_FALSE, offset);
        }
        glVertexArrayAttribBinding(m_vertexArray, location, 0);
        offset += static_cast<GLuint>(format->size);
    }
    return true;
}

bool CInputLayout::Bind()
{
    if (m_vertexArray == 0) return false;
    m_graph->BindInputLayout(this, m_vertexArray);
    return true;
}

void CInputLayout::OnLost()
{
    if (!m_codes.empty()) ReleaseLayout();
}

bool CInputLayout::OnRecreate()
{
    if (m_codes.empty()) return true;
    return Create(m_codes, m_bytecode.data(), static_cast<uint32_t>(m_bytecode.size()));
}

void CInputLayout::ReleaseLayout()
{
    if (m_vertexArray == 0) return;
    // The graph's bind cache drops this layout first so that it never refers to a deleted vertex
    // array.
    if (m_graph->GetCurrentInputLayout() == this) m_graph->BindInputLayout(nullptr, 0);
    glDeleteVertexArrays(1, &m_vertexArray);
    m_vertexArray = 0;
}

}  // namespace graph
