// One texture of a model with the companion maps found beside it by name: "<name>_Normal.png",
// "_Height.png", "_Roughness.png" and "_Metallic.png".
#pragma once

#include "graph/Surface.h"
#include "graph/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace graph {
class CGraph;
}

class CPolyTexture {
public:
    // The suffixes that replace the main file's extension, in slot order.
    static constexpr const char* kNormalSuffix = "_Normal.png";
    static constexpr const char* kHeightSuffix = "_Height.png";
    static constexpr const char* kRoughnessSuffix = "_Roughness.png";
    static constexpr const char* kMetallicSuffix = "_Metallic.png";

    CPolyTexture() = default;
    virtual ~CPolyTexture() = default;
    CPolyTexture(const CPolyTexture&) = delete;
    CPolyTexture& operator=(const CPolyTexture&) = delete;

    // Loads the main image from an internal path (a missing file gives no main texture) and each
    // companion map that exists. Fails when a file that exists cannot be decoded or created;
    // `anisotropic` is the scene's texture flag. The same as Decode and then CreateOnDevice.
    bool Create(std::string_view fullPath, bool anisotropic, graph::CGraph& graph);

    // The first half of Create: reads and decodes the files without touching the device, so
    // several textures may decode at once on other threads. Stops at the first file that exists
    // and cannot be decoded.
    bool Decode(std::string_view fullPath);
    // The second half, on the device's thread: makes the textures from the decoded images and
    // lets the images go. Fails, keeping no texture, when Decode failed or a texture cannot be
    // made.
    bool CreateOnDevice(bool anisotropic, graph::CGraph& graph);

    graph::CTexture* GetMain() const { return m_main.get(); }
    graph::CTexture* GetNormal() const { return m_normal.get(); }
    graph::CTexture* GetHeight() const { return m_height.get(); }
    graph::CTexture* GetRoughness() const { return m_roughness.get(); }
    graph::CTexture* GetMetallic() const { return m_metallic.get(); }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetError() const { return m_error; }

private:
    // Main, normal, height, roughness and metallic: the order files are read and made in.
    static constexpr int kSlotCount = 5;

    std::string GetSlotPath(int slot) const;
    std::unique_ptr<graph::CTexture>& GetSlotTexture(int slot);
    void ReleaseTextures();

    CSurfacePtr m_decoded[kSlotCount];  // between Decode and CreateOnDevice
    std::unique_ptr<graph::CTexture> m_main;
    std::unique_ptr<graph::CTexture> m_normal;
    std::unique_ptr<graph::CTexture> m_height;
    std::unique_ptr<graph::CTexture> m_roughness;
    std::unique_ptr<graph::CTexture> m_metallic;
    std::string m_path;
    std::string m_error;
};
