// Compiles arbitrary bytes as a script project. A 0xFF byte, which no script may contain,
// separates the source files of the project.
#include "zibocode/BCodeManager.h"
#include "zibocompiler/Project.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> sources(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && sources.size() < 4) {
            sources.emplace_back();
        } else {
            sources.back() += static_cast<char>(data[i]);
        }
    }
    zibocompiler::CProject project;
    if (project.CompileTexts(sources)) {
        // A linked program has every jump and entry inside its code.
        const zibocompiler::CCodeManager& code = project.GetCodeManager();
        const zibocode::CBCodeManager& bcodes = code.GetBCodes();
        for (size_t i = 0; i < bcodes.GetCount(); ++i) {
            int32_t opcode = bcodes.Get(i).GetOpcode();
            if ((opcode == zibocode::kBCodeJump || opcode == zibocode::kBCodeJumpIfFalse) &&
                !bcodes.IsAddress(bcodes.Get(i).GetOperand())) {
                __builtin_trap();
            }
        }
        for (size_t i = 0; i < code.GetFunctionCodes().GetCount(); ++i) {
            if (!bcodes.IsAddress(code.GetFunctionCodes().Get(i).GetEntryAddress())) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
