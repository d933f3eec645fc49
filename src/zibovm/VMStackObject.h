// A value on the machine's stack: a reference to a global, an integer, a float or a string.
// The fields not of the value's type stay 0, 0.0 or empty.
#pragma once

#include <cstdint>
#include <string>

namespace zibovm {

enum EVMStackObjectType : int32_t {
    kVMStackReference = 0,  // intValue is the global index
    kVMStackInt = 1,
    kVMStackFloat = 2,
    kVMStackString = 3,
};

class CVMStackObject {
public:
    static CVMStackObject Reference(int32_t globalIndex);
    static CVMStackObject Int(int32_t value);
    static CVMStackObject Float(float value);
    static CVMStackObject String(std::string value);

    int32_t type = kVMStackInt;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

}  // namespace zibovm
