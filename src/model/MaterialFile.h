// The material file "<model path without extension>.zibo_material": the normal rate of every
// material, which the material page of the menu edits. Little-endian: "MAD\0", int32 version 0,
// int32 count n, then n float32 values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMaterialFile {
public:
    static constexpr const char* kExtension = ".zibo_material";
    static constexpr int32_t kVersion = 0;

    CMaterialFile() = default;
    virtual ~CMaterialFile() = default;

    // The file's path for a model path.
    static std::string GetPath(std::string_view modelPath);

    // Reads the file beside a model. A missing file succeeds with no values.
    bool Load(std::string_view modelPath);
    // Parses a file image. A count of 0 or below reads nothing; a count the bytes cannot hold
    // fails before anything is read.
    bool Parse(const uint8_t* data, size_t size);
    // Writes the values beside a model, replacing the old file in one step.
    bool Save(std::string_view modelPath) const;
    std::vector<uint8_t> Format() const;

    std::vector<float> normalRates;
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(std::string message);
    std::string m_error;
};
