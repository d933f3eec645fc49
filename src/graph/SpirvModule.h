// The few facts the device needs from a SPIR-V module: that it is one, and which input
// locations its vertex entry point reads (to check an input layout against the shader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graph {

class CSpirvModule {
public:
    virtual ~CSpirvModule() = default;

    // Walks the module's instructions; false for anything that is not well-formed SPIR-V.
    bool Parse(const void* bytes, size_t size);
    // Locations of the Input variables that are not built-ins, sorted.
    const std::vector<int>& GetInputLocations() const { return m_inputLocations; }

    // A separable GL program of one stage (a GL shader-type enum) made from SPIR-V bytecode;
    // 0 when the bytecode is not accepted.
    static uint32_t CreateProgram(uint32_t stage, const void* bytes, size_t size);

private:
    std::vector<int> m_inputLocations;
};

}  // namespace graph
