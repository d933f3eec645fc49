/*
 * Each factory starts from a default object, whose fields are 0, 0.0 and empty. It sets only the
 * type and the one field of that type; a reference keeps the global index in intValue.
 */
#include "zibovm/VMStackObject.h"

namespace zibovm {

CVMStackObject CVMStackObject::Reference(int32_t globalIndex)
{
    CVMStackObject object;
    object.type = kVMStackReference;
    object.intValue = globalIndex;
    return object;
}

CVMStackObject CVMStackObject::Int(int32_t value)
{
    CVMStackObject object;
    object.type = kVMStackInt;
    object.intValue = value;
    return object;
}

CVMStackObject CVMStackObject::Float(float value)
{
    CVMStackObject object;
    object.type = kVMStackFloat;
    object.floatValue = value;
    return object;
}

CVMStackObject CVMStackObject::String(std::string value)
{
    CVMStackObject object;
    object.type = kVMStackString;
    object.stringValue = std::move(value);
    return object;
}

}  // namespace zibovm
