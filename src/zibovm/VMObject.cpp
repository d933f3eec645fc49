/*
 * Maps a declared type name to a global's type tag; bool shares the integer tag.
 */
#include "zibovm/VMObject.h"

namespace zibovm {

uint8_t CVMObject::TypeOfName(const std::string& typeName)
{
    if (typeName == "int" || typeName == "bool") return kVMObjectInt;
    if (typeName == "float") return kVMObjectFloat;
    if (typeName == "string") return kVMObjectString;
    return kVMObjectUnknown;
}

}  // namespace zibovm
