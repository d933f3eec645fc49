// Tokenizer over a whole text file (or a block of memory) in code page 932: identifiers,
// quoted strings, numbers and one-byte symbols, with "//" comments and a line counter.
#pragma once

#include "foundation/MemoryFile.h"

#include <cstdint>
#include <string>
#include <string_view>

class CTokenFile {
public:
    // A token is assembled in a buffer of this many bytes including its terminating zero.
    static constexpr size_t kTokenBufferSize = 16384;

    CTokenFile() = default;
    virtual ~CTokenFile() = default;
    CTokenFile(const CTokenFile&) = delete;
    CTokenFile& operator=(const CTokenFile&) = delete;

    bool Open(std::string_view path);
    // Tokenizes a block that the caller keeps alive.
    void AttachMemory(const uint8_t* begin, const uint8_t* end);

    // False at the clean end of the data (error flag clear) or on bad input (error flag set,
    // token empty).
    bool ReadToken(std::string& token);
    // Reads a token and compares it byte for byte; on a mismatch or no token, rewinds to the
    // start of that token.
    bool Expect(std::string_view word);
    bool ReadInt(int32_t& value);
    bool ReadUnsigned(uint32_t& value);
    bool ReadFloat(float& value);
    // A raw word from exactly the current position up to the first white-space byte.
    bool ReadWord(std::string& word);
    // Advances to just after the next `byte`; false if the data ends first.
    bool SkipPast(uint8_t byte);

    uint32_t GetLine() const { return m_line; }
    bool HasError() const { return m_hasError; }
    const std::string& GetLastToken() const { return m_lastToken; }
    const uint8_t* GetData() const { return m_begin; }
    uint32_t GetDataSize() const { return m_dataSize; }

private:
    void Reset(const uint8_t* begin, const uint8_t* end);
    void SkipSpaceAndComments();
    void SkipComment();
    bool Fail(std::string& token);
    bool ReadIdentifier(std::string& token);
    bool ReadQuoted(std::string& token);
    bool ReadNumber(std::string& token);
    bool Finish(const uint8_t* start, const uint8_t* stop, std::string& token);

    CMemoryFile m_file;
    const uint8_t* m_begin = nullptr;
    const uint8_t* m_position = nullptr;
    const uint8_t* m_tokenStart = nullptr;
    const uint8_t* m_end = nullptr;
    std::string m_lastToken;
    uint32_t m_line = 0;
    uint32_t m_tokenStartLine = 0;
    bool m_hasError = false;
    uint32_t m_dataSize = 0;
};
