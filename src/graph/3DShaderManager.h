// Owner of the permutation archive "SystemData\Shader.sha": selects, loading on first use, the
// shader pair of a draw's normalised feature selection, and the input layout for it.
#pragma once

#include "graph/3DShader.h"
#include "graph/InputLayout.h"
#include "graph/ShaderFile.h"
#include "graph/ShaderParam.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace graph {

class C3DShaderManager {
public:
    C3DShaderManager() = default;
    virtual ~C3DShaderManager();

    bool Open();
    bool Open(std::string_view path);
    // Makes the matching shader current and bound, and binds the matching input layout; fails
    // for a feature key the archive lacks, leaving other selections usable.
    bool Select(const CShaderParam& param, const std::vector<int32_t>& codes, CGraph& graph);
    C3DShader* GetCurrent() const { return m_current; }
    // Destroys every loaded shader and layout, empties the directory and closes the file.
    void Clear();

    bool HasFeatureKey(int32_t key) const { return m_directory.count(key) != 0; }
    size_t GetLoadedShaderCount() const { return m_shaders.size(); }
    size_t GetLoadedLayoutCount() const { return m_layouts.size(); }

private:
    struct SEntry {
        int32_t vertexOffset, vertexStoredSize, vertexSize;
        int32_t pixelOffset, pixelStoredSize, pixelSize;
    };
    // Input layouts by shader and vertex codes; looked up through a view of the codes, so that
    // selecting a known pair copies nothing.
    struct SLayoutKey {
        CShaderParam param;
        std::vector<int32_t> codes;
    };
    struct SLayoutView {
        const CShaderParam& param;
        const std::vector<int32_t>& codes;
    };
    struct SLayoutLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            if (a.param < b.param) return true;
            if (b.param < a.param) return false;
            return a.codes < b.codes;
        }
    };

    CShaderFile m_file;
    std::map<int32_t, SEntry> m_directory;
    std::map<CShaderParam, std::unique_ptr<C3DShader>> m_shaders;
    std::map<SLayoutKey, std::unique_ptr<CInputLayout>, SLayoutLess> m_layouts;
    C3DShader* m_current = nullptr;
};

}  // namespace graph
