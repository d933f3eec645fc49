// A call frame of the script machine.
#pragma once

#include <cstdint>
#include <string_view>

namespace zibovm {

class CVMFunction {
public:
    int32_t returnAddress = -1;  // -1 for an event function the host called
    int32_t functionIndex = 0;
    // Borrowed from the program's function table, which outlives the machine's use of it.
    std::string_view returnTypeName;
};

}  // namespace zibovm
