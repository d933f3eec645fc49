// A global variable of the script machine: its type and the field of each type.
#pragma once

#include <cstdint>
#include <string>

namespace zibovm {

enum EVMObjectType : uint8_t {
    kVMObjectInt = 0,  // booleans are integers
    kVMObjectFloat = 1,
    kVMObjectString = 2,
    kVMObjectUnknown = 255,
};

class CVMObject {
public:
    // "int" and "bool" are integers, "float" and "string" themselves, anything else unknown.
    static uint8_t TypeOfName(const std::string& typeName);

    uint8_t type = kVMObjectUnknown;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

}  // namespace zibovm
