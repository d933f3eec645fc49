/*
 * Opens the permutation archive and reads its directory of feature keys into a map. On Select, it
 * loads, caches and binds the shader pair and input layout a draw needs. Shaders are cached by
 * normalised parameters, and layouts by those parameters plus vertex codes, so each is read and
 * created once until Clear. Any failure while opening clears everything and leaves the manager
 * empty.
 */
#include "graph/3DShaderManager.h"

#include "graph/Graph.h"

namespace graph {

C3DShaderManager::~C3DShaderManager()
{
    Clear();
}

bool C3DShaderManager::Open()
{
    return Open("SystemData\\Shader.sha");
}

bool C3DShaderManager::Open(std::string_view path)
{
    Clear();
    int32_t version = 0, count = 0;
    // Only version 1 is accepted; a failed open or header read also clears whatever was set.
    if (!m_file.Open(path) || !m_file.ReadHeader(version, count, 28) || version != 1) {
        Clear();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        SEntry entry{};
        // Each record is a key followed by six int32 fields in a fixed order; one short read
        // aborts the whole open.
        if (!m_file.ReadInt32(key) || !m_file.ReadInt32(entry.vertexOffset) ||
            !m_file.ReadInt32(entry.vertexStoredSize) || !m_file.ReadInt32(entry.vertexSize) ||
            !m_file.ReadInt32(entry.pixelOffset) || !m_file.ReadInt32(entry.pixelStoredSize) ||
            !m_file.ReadInt32(entry.pixelSize)) {
            Clear();
            return false;
        }
        m_directory.emplace(key, entry);  // the first of duplicate keys wins
    }
    return true;
}

bool C3DShaderManager::Select(const CShaderParam& param, const std::vector<int32_t>& codes,
                              CGraph& graph)
{
    // Both caches key on the normalised form, so parameters that differ only in what Normalised
    // discards share entries.
    const CShaderParam normalised = param.Normalised();
    auto loaded = m_shaders.find(normalised);
    if (loaded == m_shaders.end()) {
        auto found = m_directory.find(normalised.GetFeatureKey());
        // A missing key fails this draw only, and m_current keeps its previous value.
        if (found == m_directory.end()) return false;
        const SEntry& entry = found->second;
        std::vector<uint8_t> vertex, pixel;
        if (!m_file.ReadStream(entry.vertexOffset, entry.vertexStoredSize, entry.vertexSize,
                               vertex) ||
            !m_file.ReadStream(entry.pixelOffset, entry.pixelStoredSize, entry.pixelSize, pixel)) {
            return false;
        }
        auto shader = std::make_unique<C3DShader>(&graph, normalised.skinning != 0);
        // A shader that fails to create is not cached, so a later Select reads and tries it again.
        if (!shader->Create(vertex, pixel)) return false;
        loaded = m_shaders.emplace(normalised, std::move(shader)).first;
    }
    m_current = loaded->second.get();
    if (!m_current->GetShader().Bind()) return false;

    // Layouts are keyed per shader as well as per codes, because each is created against that
    // shader's vertex bytecode.
    auto layout = m_layouts.find(SLayoutView{normalised, codes});
    if (layout == m_layouts.end()) {
        auto created = std::make_unique<CInputLayout>(&graph);
        const std::vector<uint8_t>& bytecode = m_current->GetShader().GetVertexBytecode();
        if (!created->Create(codes, bytecode.data(), static_cast<uint32_t>(bytecode.size()))) {
            return false;
        }
        layout = m_layouts.emplace(SLayoutKey{normalised, codes}, std::move(created)).first;
    }
    return layout->second->Bind();
}

void C3DShaderManager::Clear()
{
    // m_current points into m_shaders, so it is cleared before the shaders are destroyed; layouts
    // go before the shaders they were made from.
    m_current = nullptr;
    m_layouts.clear();
    m_shaders.clear();
    m_directory.clear();
    m_file.Close();
}

}  // namespace graph
