/*
 * Reads and writes the material file kept beside a model, at the model's path with its extension
 * replaced. The file holds a four-byte MAD tag, a version, a count and that many floats, which go
 * into normalRates. A missing file counts as success with an empty list. Every failure goes
 * through Fail, which empties the list and stores the message in m_error.
 */
#include "model/MaterialFile.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"
#include "foundation/PathString.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kMagicSize = 4;

}  // namespace

std::string CMaterialFile::GetPath(std::string_view modelPath)
{
    return filesystem::RemoveExtension(modelPath) + kExtension;
}

bool CMaterialFile::Fail(std::string message)
{
    m_error = std::move(message);
    normalRates.clear();
    return false;
}

bool CMaterialFile::Load(std::string_view modelPath)
{
    normalRates.clear();
    m_error.clear();
    const std::string path = GetPath(modelPath);
    if (!filesystem::FileExists(path)) return true;
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) {
        return Fail("The material file " + path + " cannot be read.");
    }
    // Parse's message is read before Fail replaces it, so the path is added to that message.
    if (!Parse(bytes.data(), bytes.size())) return Fail(m_error + " (" + path + ")");
    return true;
}

bool CMaterialFile::Parse(const uint8_t* data, size_t size)
{
    normalRates.clear();
    m_error.clear();
    fileimage::CFileImageAnalyser reader(data, size);
    char magic[kMagicSize];
    // strncmp stops at the literal's terminating zero, so the file must hold the three letters
    // followed by a zero byte, the same four bytes Format writes.
    if (!reader.ReadBytes(magic, kMagicSize) || std::strncmp(magic, "MAD", kMagicSize) != 0) {
        return Fail("The material file does not start with MAD.");
    }
    int32_t version = 0;
    int32_t count = 0;
    if (!reader.ReadInt32(version) || version != kVersion) {
        return Fail("The material file has an unknown version.");
    }
    if (!reader.ReadInt32(count)) return Fail("The material file ends before its count.");
    if (count <= 0) return true;
    // The length is checked before the resize, so a huge count in a short file never asks for a
    // huge allocation; for example, a count of 3 needs 12 more bytes.
    if (!reader.CanRead(static_cast<size_t>(count) * sizeof(float))) {
        return Fail("The material file is shorter than its count says.");
    }
    try {
        normalRates.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return Fail("The material file is too large.");
    }
    reader.ReadFloats(normalRates.data(), normalRates.size());
    return true;
}

std::vector<uint8_t> CMaterialFile::Format() const
{
    fileimage::CFileImageMaker maker;
    maker.WriteBytes("MAD", kMagicSize);
    maker.WriteInt32(kVersion);
    maker.WriteInt32(static_cast<int32_t>(normalRates.size()));
    for (float rate : normalRates) maker.WriteFloat(rate);
    return maker.GetBytes();
}

bool CMaterialFile::Save(std::string_view modelPath) const
{
    return filesystem::WriteWholeFile(GetPath(modelPath), Format());
}
