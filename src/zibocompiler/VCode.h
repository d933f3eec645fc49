// One virtual code: a named marker or leaf that a syntax-tree node writes out.
#pragma once

#include <string>

namespace zibocompiler {

class CVCode {
public:
    CVCode(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value))
    {
    }

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;  // often empty
};

}  // namespace zibocompiler
