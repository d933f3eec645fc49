/*
 * Reads SPIR-V just far enough to find the Location decorations of Input variables that are not
 * built-ins. CreateProgram uses the same walk as a gate before any bytes reach GL, then builds a
 * one-stage separable program. It does this through glShaderBinary, specialisation of "main", a
 * compile-status check and a link.
 */
#include "graph/SpirvModule.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace graph {
namespace {

constexpr uint32_t kMagic = 0x07230203;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kDecorationBuiltIn = 11;
constexpr uint32_t kDecorationLocation = 30;
constexpr uint32_t kStorageInput = 1;

}  // namespace

bool CSpirvModule::Parse(const void* bytes, size_t size)
{
    m_inputLocations.clear();
    // At least 20 bytes, the five-word header, and only whole words are accepted. The memcpy into
    // a uint32_t vector aligns the words whatever the alignment of bytes, and the words are read
    // in host order.
    if (bytes == nullptr || size < 20 || size % 4 != 0) return false;
    std::vector<uint32_t> words(size / 4);
    std::memcpy(words.data(), bytes, size);
    if (words[0] != kMagic) return false;

    std::map<uint32_t, int> locations;
    std::set<uint32_t> builtIns;
    std::set<uint32_t> inputs;
    size_t at = 5;  // after the header
    while (at < words.size()) {
        // An instruction's first word holds its length in words in the high 16 bits and its opcode
        // in the low 16. A zero length would never advance the walk, and a length past the end
        // would read outside words, so both are refused.
        const uint32_t wordCount = words[at] >> 16;
        const uint32_t opcode = words[at] & 0xFFFF;
        if (wordCount == 0 || wordCount > words.size() - at) return false;
        if (opcode == kOpDecorate && wordCount >= 3) {
            uint32_t target = words[at + 1];
            if (words[at + 2] == kDecorationLocation && wordCount >= 4) {
                // A later Location decoration of the same id overwrites the earlier one.
                locations[target] = static_cast<int>(words[at + 3]);
            } else if (words[at + 2] == kDecorationBuiltIn) {
                builtIns.insert(target);
            }
        } else if (opcode == kOpVariable && wordCount >= 4 && words[at + 3] == kStorageInput) {
            // The OpVariable operands are result type, result id and storage class, so word 2 is
            // the variable's id and word 3 its storage class.
            inputs.insert(words[at + 2]);
        }
        at += wordCount;
    }
    // Inputs that have no Location decoration are skipped, and duplicate locations are kept. The
    // final sort orders by location rather than by id.
    for (uint32_t id : inputs) {
        if (builtIns.count(id)) continue;
        auto found = locations.find(id);
        if (found != locations.end()) m_inputLocations.push_back(found->second);
    }
    std::sort(m_inputLocations.begin(), m_inputLocations.end());
    return true;
}

uint32_t CSpirvModule::CreateProgram(uint32_t stage, const void* bytes, size_t size)
{
    // GL is only given what passes the module walk, so a damaged shader fails here.
    CSpirvModule module;
    if (!module.Parse(bytes, size)) return 0;
    GLuint shader = glCreateShader(stage);
    if (shader == 0) return 0;
    glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V, bytes, static_cast<GLsizei>(size));
    // For a SPIR-V shader, GL reports the result of specialisation through GL_COMPILE_STATUS, so
    // the check below covers this call.
    glSpecializeShader(shader, "main", 0, nullptr, nullptr);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    GLuint program = glCreateProgram();
    // Separability must be set before linking so that this one-stage program can be combined with
    // the other stage's program.
    glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    glAttachShader(program, shader);
    glLinkProgram(program);
    // The linked program keeps its code, so the shader object can be detached and deleted straight
    // away.
    glDetachShader(program, shader);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace graph
