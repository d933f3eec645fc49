// What the script machine runs: a linked program's binary codes, constant strings, functions and
// global objects. The compiler's code manager is one; the machine borrows it while it runs.
#pragma once

#include "zibocode/BCodeManager.h"
#include "zibocode/ConstStringManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zibocode {

class IProgram {
public:
    virtual ~IProgram() = default;

    virtual const CBCodeManager& GetBCodes() const = 0;
    virtual const CConstStringManager& GetConstStrings() const = 0;

    // Functions by index, the operand of a function push.
    virtual size_t GetFunctionCount() const = 0;
    // The index of the function of that name, byte for byte, or -1.
    virtual int32_t FindFunction(const std::string& name) const = 0;
    // The address of the function's entry code; -1 before linking.
    virtual int32_t GetFunctionEntryAddress(size_t index) const = 0;
    // The built-in return type name; empty for a struct or reference type.
    virtual const std::string& GetFunctionReturnTypeName(size_t index) const = 0;

    // Global objects by index, the operand of a global push.
    virtual size_t GetGlobalObjectCount() const = 0;
    // "int", "float", "string", "bool", or empty for a struct or reference type.
    virtual const std::string& GetGlobalObjectTypeName(size_t index) const = 0;
    virtual const std::string& GetGlobalObjectName(size_t index) const = 0;
};

}  // namespace zibocode
