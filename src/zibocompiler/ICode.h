// One intermediate code of the script stack machine: a name and a symbolic operand (a name, a
// literal's text or a label number in decimal).
#pragma once

#include <string>

namespace zibocompiler {

class CICode {
public:
    CICode(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value))
    {
    }

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};

}  // namespace zibocompiler
