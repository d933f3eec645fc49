#include "graph/ShaderArchiveMaker.h"

#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"

#include <zlib.h>

namespace graph {
namespace {

bool Deflate(const std::vector<uint8_t>& source, std::vector<uint8_t>& stream)
{
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    stream.resize(size);
    if (compress2(stream.data(), &size, source.data(), static_cast<uLong>(source.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    stream.resize(size);
    return true;
}

}  // namespace

void CShaderArchiveMaker::AddPair(int32_t featureKey, std::vector<uint8_t> vertex,
                                  std::vector<uint8_t> pixel)
{
    m_pairs[featureKey] = {std::move(vertex), std::move(pixel)};
}

void CShaderArchiveMaker::AddEntry(std::vector<uint8_t> bytecode)
{
    m_entries.push_back(std::move(bytecode));
}

bool CShaderArchiveMaker::Build(std::vector<uint8_t>& bytes) const
{
    const bool permutation = !m_pairs.empty();
    std::vector<std::vector<uint8_t>> sources;
    for (const auto& [key, pair] : m_pairs) {
        sources.push_back(pair.first);
        sources.push_back(pair.second);
    }
    if (!permutation) sources = m_entries;
    if (sources.empty()) return false;
    std::vector<std::vector<uint8_t>> streams(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!Deflate(sources[i], streams[i])) return false;
    }
    const int32_t count = static_cast<int32_t>(permutation ? m_pairs.size() : m_entries.size());
    uint32_t offset = 12 + static_cast<uint32_t>(count) * (permutation ? 28 : 12);

    fileimage::CFileImageMaker file;
    file.WriteString("SHA");
    file.WriteInt32(permutation ? 1 : 0);
    file.WriteInt32(count);
    size_t stream = 0;
    auto writeStreamEntry = [&] {
        file.WriteUInt32(offset);
        file.WriteUInt32(static_cast<uint32_t>(streams[stream].size()));
        file.WriteUInt32(static_cast<uint32_t>(sources[stream].size()));
        offset += static_cast<uint32_t>(streams[stream].size());
        ++stream;
    };
    if (permutation) {
        for (const auto& entry : m_pairs) {
            file.WriteInt32(entry.first);
            writeStreamEntry();
            writeStreamEntry();
        }
    } else {
        for (size_t i = 0; i < m_entries.size(); ++i) writeStreamEntry();
    }
    for (const std::vector<uint8_t>& data : streams) file.WriteBytes(data.data(), data.size());
    bytes = file.GetBytes();
    return true;
}

bool CShaderArchiveMaker::Write(std::string_view path) const
{
    std::vector<uint8_t> bytes;
    return Build(bytes) && filesystem::WriteWholeFile(path, bytes);
}

}  // namespace graph
