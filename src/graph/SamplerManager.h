// The eight fixed sampler states, chosen by a texture's three sampler bits, and the per-slot
// record of which one is bound.
#pragma once

#include <cstdint>

namespace graph {

class CGraph;

class CSamplerManager {
public:
    explicit CSamplerManager(CGraph* graph) : m_graph(graph) {}
    virtual ~CSamplerManager();

    static int GetIndex(bool anisotropic, bool linear, bool clamp)
    {
        return (anisotropic ? 4 : 0) + (linear ? 2 : 0) + (clamp ? 1 : 0);
    }

    bool Create();
    void Release();
    void ResetCaches();
    // Binds sampler `index` on pixel-shader slot `slot` unless the cache says it is there.
    bool Bind(int slot, int index);
    // GL name of a sampler state, 0 when not created.
    uint32_t GetSampler(int index) const;
    bool IsCreated() const { return m_created; }
    int GetBoundIndex(int slot) const { return slot >= 0 && slot < 16 ? m_pixelSlots[slot] : -1; }

private:
    CGraph* m_graph;
    uint32_t m_samplers[8] = {};
    int m_pixelSlots[16];
    int m_vertexSlots[16];
    bool m_created = false;
};

}  // namespace graph
