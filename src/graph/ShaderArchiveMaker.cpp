/*
 * Builds both archive forms in memory. AddPair and AddEntry only collect bytecode. Build deflates
 * each distinct shader once, then writes the "SHA" header, the directory and the concatenated
 * streams. As soon as any pair exists, the indexed entries are ignored and version 1 is written;
 * otherwise version 0 is written. Write is Build followed by one whole-file write, so nothing
 * reaches disk when Build fails.
 */
#include "graph/ShaderArchiveMaker.h"

#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"

#include <zlib.h>

namespace graph {
namespace {

bool Deflate(const std::vector<uint8_t>& source, std::vector<uint8_t>& stream)
{
    // compressBound gives the worst-case deflated size, so compress2 cannot run out of room. The
    // second resize trims the stream to the length it reports.
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    stream.resize(size);
    if (compress2(stream.data(), &size, source.data(), static_cast<uLong>(source.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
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
    std::vector<const std::vector<uint8_t>*> sources;
    // std::map walks keys in ascending order, so the sources hold vertex then pixel for each key
    // in that order. The directory loop below walks m_pairs the same way, which keeps the two in
    // step.
    for (const auto& [key, pair] : m_pairs) {
        sources.push_back(&pair.first);
        sources.push_back(&pair.second);
    }
    if (!permutation) {
        for (const std::vector<uint8_t>& entry : m_entries) sources.push_back(&entry);
    }
    if (sources.empty()) return false;
    const int32_t count = static_cast<int32_t>(permutation ? m_pairs.size() : m_entries.size());
    // Streams start after the 12-byte header and the directory. Each pair entry takes 28 bytes
    // (the key plus two offset, stored-size, size triples); each indexed entry takes 12. For
    // example, 3 pairs put the first stream at 12 + 84 = 96.
    uint32_t offset = 12 + static_cast<uint32_t>(count) * (permutation ? 28 : 12);

    // Identical shaders share one stream: entries may point at the same offset.
    struct SStream {
        uint32_t offset, storedSize, size;
    };
    // Keyed by the raw bytecode, so a repeated source reuses the first stream's offset and sizes
    // instead of appending a copy. located keeps one record per source, in source order.
    std::map<std::vector<uint8_t>, SStream> written;
    std::vector<SStream> located;
    std::vector<uint8_t> body;
    for (const std::vector<uint8_t>* source : sources) {
        auto found = written.find(*source);
        if (found == written.end()) {
            std::vector<uint8_t> stream;
            if (!Deflate(*source, stream)) return false;
            SStream where{offset + static_cast<uint32_t>(body.size()),
                          static_cast<uint32_t>(stream.size()),
                          static_cast<uint32_t>(source->size())};
            body.insert(body.end(), stream.begin(), stream.end());
            found = written.emplace(*source, where).first;
        }
        located.push_back(found->second);
    }

    fileimage::CFileImageMaker file;
    file.WriteString("SHA");
    file.WriteInt32(permutation ? 1 : 0);
    file.WriteInt32(count);
    // next walks located in the order the sources were pushed, so each writeStreamEntry call
    // consumes the record of the shader that belongs at that point in the directory.
    size_t next = 0;
    auto writeStreamEntry = [&] {
        file.WriteUInt32(located[next].offset);
        file.WriteUInt32(located[next].storedSize);
        file.WriteUInt32(located[next].size);
        ++next;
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
    file.WriteBytes(body.data(), body.size());
    bytes = file.GetBytes();
    return true;
}

bool CShaderArchiveMaker::Write(std::string_view path) const
{
    std::vector<uint8_t> bytes;
    return Build(bytes) && filesystem::WriteWholeFile(path, bytes);
}

}  // namespace graph
