#include "app/CmdLineCutter.h"

#include "foundation/OsPath.h"
#include "foundation/ShiftJis.h"
#include "foundation/TextConvert.h"

#include <filesystem>
#include <system_error>

namespace {

// The program works in its own folder, so a file the user named relative to the folder the
// program was started in is made absolute; any other argument stays as written.
std::string AbsoluteIfPresent(std::string_view osPath)
{
    std::error_code error;
    const std::filesystem::path path(osPath);
    if (path.is_absolute() || !std::filesystem::is_regular_file(path, error)) {
        return std::string(osPath);
    }
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string(osPath) : absolute.lexically_normal().string();
}

class CCursor {
public:
    explicit CCursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_position >= m_text.size(); }
    char Peek() const { return m_text[m_position]; }
    void Advance() { ++m_position; }

    // Bytes up to (not including) a single-byte stop character or the end; two-byte
    // characters are taken whole.
    std::string TakeUntil(std::string_view stops)
    {
        std::string taken;
        while (!AtEnd()) {
            char byte = Peek();
            if (sjis::IsLeadByte(byte) && m_position + 1 < m_text.size()) {
                taken.append(m_text.substr(m_position, 2));
                m_position += 2;
                continue;
            }
            if (stops.find(byte) != std::string_view::npos) break;
            taken.push_back(byte);
            ++m_position;
        }
        return taken;
    }

    // After an opening quote: the text up to the closing quote, which is consumed. False when
    // the closing quote is missing.
    bool TakeQuoted(std::string& value)
    {
        value = TakeUntil("\"");
        if (AtEnd()) return false;
        Advance();
        return true;
    }

private:
    std::string_view m_text;
    size_t m_position = 0;
};

}  // namespace

void CCmdLineCutter::Cut(std::string_view commandLine)
{
    m_arguments.clear();
    CCursor cursor(commandLine);
    while (!cursor.AtEnd()) {
        char first = cursor.Peek();
        if (first == ' ') {
            cursor.Advance();
            continue;
        }
        SArgument argument;
        if (first == '-' || first == '/') {
            cursor.Advance();
            argument.isOption = true;
            argument.name = cursor.TakeUntil(" =");
            if (!cursor.AtEnd() && cursor.Peek() == '=') {
                cursor.Advance();
                if (!cursor.AtEnd() && cursor.Peek() == '"') {
                    cursor.Advance();
                    if (!cursor.TakeQuoted(argument.value)) return;
                } else {
                    argument.value = cursor.TakeUntil(" ");
                }
            }
        } else if (first == '"') {
            cursor.Advance();
            if (!cursor.TakeQuoted(argument.value)) return;
        } else {
            argument.value = cursor.TakeUntil(" ");
        }
        m_arguments.push_back(std::move(argument));
    }
}

bool CCmdLineCutter::HasOption(std::string_view name) const
{
    for (const SArgument& argument : m_arguments) {
        if (argument.isOption && argument.name == name) return true;
    }
    return false;
}

std::string CCmdLineCutter::JoinArguments(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string_view raw(argv[i]);
        // "-x" and "/x" with no further slash are options; "/home/a.scn" is an absolute path,
        // which becomes an internal path that no longer starts with '/'.
        bool isOption =
            !raw.empty() &&
            (raw[0] == '-' || (raw[0] == '/' && raw.find('/', 1) == std::string_view::npos));
        std::string argument =
            isOption ? text::Utf8ToCp932(raw) : filesystem::FromOsPath(AbsoluteIfPresent(raw));
        if (!line.empty()) line += ' ';
        bool quote =
            argument.find(' ') != std::string::npos && argument.find('"') == std::string::npos;
        size_t equals = argument.find('=');
        if (quote && isOption && equals != std::string::npos) {
            // An option keeps its name outside the quotes: -name="a value".
            line += argument.substr(0, equals + 1) + '"' + argument.substr(equals + 1) + '"';
        } else {
            line += quote ? '"' + argument + '"' : argument;
        }
    }
    return line;
}
