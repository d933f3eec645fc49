// The ten shared toon ramps, "SystemData\toon01.bmp" to "toon10.bmp".
#pragma once

#include <memory>

namespace graph {

class CGraph;
class CTexture;

class CToonTextureList {
public:
    CToonTextureList();
    virtual ~CToonTextureList();

    bool Load(CGraph* graph);
    void Release();
    // Ramp n for n = 1..10; null otherwise or when not loaded.
    CTexture* Get(int n) const;

private:
    std::unique_ptr<CTexture> m_textures[10];
};

}  // namespace graph
