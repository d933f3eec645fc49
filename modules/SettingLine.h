// The modules' setting files: one "-option value" per line, '#' starting a comment.
#pragma once

#include <sstream>
#include <string>

namespace zibomodule {

// The option and the rest of the line (trailing spaces and carriage return removed); false for
// a line that holds only spaces or a comment.
inline bool SplitSettingLine(std::string line, std::string& option, std::string& value)
{
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    option.clear();
    value.clear();
    if (!(words >> option)) return false;
    std::getline(words >> std::ws, value);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    return true;
}

}  // namespace zibomodule
