/*
 * Loads a model texture and its companion maps in two phases that share m_decoded and m_error.
 * Decode reads up to five image files into m_decoded. CreateOnDevice turns those images into
 * device textures and then drops the images. CreateOnDevice must therefore follow a Decode on the
 * same object, and an error left by Decode makes it create nothing. Create runs both phases in
 * order.
 */
#include "model/PolyTexture.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/Trace.h"
#include "graph/ImageLoader.h"

bool CPolyTexture::Create(std::string_view fullPath, bool anisotropic, graph::CGraph& graph)
{
    // Decode's result is not needed here: a failure leaves m_error set, and CreateOnDevice checks
    // it before making anything.
    Decode(fullPath);
    return CreateOnDevice(anisotropic, graph);
}

bool CPolyTexture::Decode(std::string_view fullPath)
{
    m_path = fullPath;
    m_error.clear();
    // Images from an earlier Decode are dropped slot by slot; a slot whose file does not exist
    // stays empty without failing.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_decoded[slot].reset();
        const std::string path = GetSlotPath(slot);
        if (!filesystem::FileExists(path)) continue;
        m_decoded[slot].reset(LoadImage(path));
        if (!m_decoded[slot]) {
            m_error = "The image " + path + " cannot be decoded.";
            // One bad file discards the images of every slot, including those already decoded.
            for (CSurfacePtr& image : m_decoded) image.reset();
            return false;
        }
    }
    return true;
}

bool CPolyTexture::CreateOnDevice(bool anisotropic, graph::CGraph& graph)
{
    bool isCreated = m_error.empty();
    // When Decode failed, isCreated starts false and no slot is visited.
    for (int slot = 0; slot < kSlotCount && isCreated; ++slot) {
        std::unique_ptr<graph::CTexture>& texture = GetSlotTexture(slot);
        // Each slot's old texture goes first, so a slot without an image ends up with no texture
        // rather than a stale one.
        texture.reset();
        if (!m_decoded[slot]) continue;
        auto created = std::make_unique<graph::CTexture>(&graph);
        if (!created->CreateFromImage(m_decoded[slot].get(), anisotropic, true, false)) {
            m_error = "The texture " + GetSlotPath(slot) + " cannot be created.";
            isCreated = false;
            break;
        }
        texture = std::move(created);
    }
    // The textures hold their own references to the images.
    for (CSurfacePtr& image : m_decoded) image.reset();
    // A failure part way leaves earlier slots holding textures; they are released so the object
    // keeps all of them or none.
    if (!isCreated) {
        TraceLine("[%s] Texture CreateError\n", m_path.c_str());
        ReleaseTextures();
    }
    return isCreated;
}

std::string CPolyTexture::GetSlotPath(int slot) const
{
    static constexpr const char* kSuffixes[kSlotCount] = {
        nullptr, kNormalSuffix, kHeightSuffix, kRoughnessSuffix, kMetallicSuffix};
    // Slot 0 is the main path as given; other slots append the slot's suffix to RemoveExtension of
    // that path.
    if (slot == 0) return m_path;
    return filesystem::RemoveExtension(m_path) + kSuffixes[slot];
}

std::unique_ptr<graph::CTexture>& CPolyTexture::GetSlotTexture(int slot)
{
    // Maps slot numbers to members in kSlotCount order; slot must be 0 to 4, since nothing here
    // checks it.
    std::unique_ptr<graph::CTexture>* textures[kSlotCount] = {&m_main, &m_normal, &m_height,
                                                              &m_roughness, &m_metallic};
    return *textures[slot];
}

void CPolyTexture::ReleaseTextures()
{
    for (int slot = 0; slot < kSlotCount; ++slot) GetSlotTexture(slot).reset();
}
