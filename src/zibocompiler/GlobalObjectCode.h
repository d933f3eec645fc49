// One global object of a compiled program: its type name and its name.
#pragma once

#include <string>

namespace zibocompiler {

class CGlobalObjectCode {
public:
    CGlobalObjectCode(std::string typeName, std::string name)
        : m_typeName(std::move(typeName)), m_name(std::move(name))
    {
    }

    // "int", "float", "string", "bool", or empty for a struct or reference type.
    const std::string& GetTypeName() const { return m_typeName; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_typeName;
    std::string m_name;
};

}  // namespace zibocompiler
