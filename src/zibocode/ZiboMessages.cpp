/*
 * Formats a message into a fixed buffer, writes it to the trace output and appends it to the
 * caller's error text.
 */
#include "zibocode/ZiboMessages.h"

#include "foundation/Trace.h"

#include <cstdarg>
#include <cstdio>

namespace zibocode {

void AppendMessage(std::string& errorText, const char* format, ...)
{
    char buffer[16384];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer output to fit the buffer, terminator included.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    TraceLine("%s", buffer);
    errorText += buffer;
}

}  // namespace zibocode
