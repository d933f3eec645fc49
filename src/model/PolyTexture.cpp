#include "model/PolyTexture.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/Trace.h"
#include "graph/ImageLoader.h"

bool CPolyTexture::LoadOptional(const std::string& path, bool anisotropic, graph::CGraph& graph,
                                std::unique_ptr<graph::CTexture>& texture)
{
    if (!filesystem::FileExists(path)) return true;
    CSurfacePtr image(LoadImage(path));
    if (!image) {
        m_error = "The image " + path + " cannot be decoded.";
        return false;
    }
    auto created = std::make_unique<graph::CTexture>(&graph);
    if (!created->CreateFromImage(image.get(), anisotropic, true, false)) {
        m_error = "The texture " + path + " cannot be created.";
        return false;
    }
    texture = std::move(created);
    return true;
}

bool CPolyTexture::Create(std::string_view fullPath, bool anisotropic, graph::CGraph& graph)
{
    m_path = fullPath;
    m_error.clear();
    const std::string stem = filesystem::RemoveExtension(fullPath);
    bool isCreated = LoadOptional(m_path, anisotropic, graph, m_main) &&
                     LoadOptional(stem + kNormalSuffix, anisotropic, graph, m_normal) &&
                     LoadOptional(stem + kHeightSuffix, anisotropic, graph, m_height) &&
                     LoadOptional(stem + kRoughnessSuffix, anisotropic, graph, m_roughness) &&
                     LoadOptional(stem + kMetallicSuffix, anisotropic, graph, m_metallic);
    if (!isCreated) {
        TraceLine("[%s] Texture CreateError\n", m_path.c_str());
        m_main.reset();
        m_normal.reset();
        m_height.reset();
        m_roughness.reset();
        m_metallic.reset();
    }
    return isCreated;
}
