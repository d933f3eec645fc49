// Diagnostic trace lines for developers, written to standard error in UTF-8.
#pragma once

// printf-style; the text is code page 932 and is cut at 16,383 bytes.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
