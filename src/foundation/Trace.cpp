/*
 * Formats a printf-style line into a fixed stack buffer, converts it from code page 932 to UTF-8
 * and writes it to standard error.
 */
#include "foundation/Trace.h"

#include "foundation/TextConvert.h"

#include <cstdarg>
#include <cstdio>

void TraceLine(const char* format, ...)
{
    char buffer[16384];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    std::string line = text::Cp932ToUtf8(buffer);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
