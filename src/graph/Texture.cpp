/*
 * Builds OpenGL textures from CPU surfaces in three ways: a 2D texture from one image with an
 * optional box-filtered mip chain, a cube map from six face images loaded by numbered path, or a
 * single-level dynamic texture that is rewritten in place. Creation picks the GL format from the
 * pixel depth with FormatForBits, allocates immutable storage sized by CountMipLevels, and then
 * calls UploadLevels, which builds each lower level with Downsample and uploads it. Each texture
 * sits in the graph's texture list for its whole life and keeps references to its source image or
 * faces. That way OnLost can delete the GL object and OnRecreate can rebuild it from the kept
 * images.
 */
#include "graph/Texture.h"

#include "foundation/PathString.h"
#include "graph/Graph.h"
#include "graph/ImageLoader.h"
#include "graph/ShaderSlots.h"
#include "graph/Surface.h"

#include <epoxy/gl.h>

#include <cstring>

namespace graph {
namespace {

// Pairs the sized internal format given to glTextureStorage2D with the client pixel layout given
// to the upload calls.
struct STextureFormat {
    GLenum internalFormat;
    GLenum format;
};

// Maps a pixel depth in bits to a GL format pair. Only 8, 16 and 32 bits are accepted; any other
// depth returns false and leaves format untouched.
bool FormatForBits(int bits, STextureFormat& format)
{
    switch (bits) {
        case 8:
            format = {GL_R8, GL_RED};
            return true;
        case 16:
            format = {GL_RG8, GL_RG};
            return true;
        // The mip builder and the transparency scan also read 32-bit surfaces as four bytes per
        // pixel with alpha last.
        case 32:
            format = {GL_RGBA8, GL_RGBA};
            return true;
        default:
            return false;
    }
}

// Every level of an image, top row first, tightly packed from level 1 on.
struct SMipChain {
    std::vector<std::vector<uint8_t>> levels;  // level 1..n−1
};

// Fills chain.levels with levelCount−1 buffers, each downsampled from the one before it rather
// than from the full image. For example, a 256×64 image with 3 levels gives a 128×32 buffer, then
// a 64×16 buffer.
void BuildMipChain(const CSurface& image, int levelCount, SMipChain& chain)
{
    int width = image.GetWidth(), height = image.GetHeight();
    const uint8_t* source = image.GetPixelAddress(0, 0);
    int pitch = image.GetPitch();
    // A level count of 0 or 1 gives an empty chain instead of a negative size.
    chain.levels.resize(static_cast<size_t>(levelCount > 1 ? levelCount - 1 : 0));
    for (int level = 1; level < levelCount; ++level) {
        std::vector<uint8_t>& target = chain.levels[level - 1];
        CTexture::Downsample(source, width, height, pitch, target);
        width /= 2;
        height /= 2;
        // After level 1 the source is the previous packed buffer, so its pitch is width×4 with no
        // row padding, unlike the surface pitch used for level 0.
        source = target.data();
        pitch = width * 4;
    }
}

// Writes every level of one 2D texture, or of one cube face (layer is the face index, depth 1).
// The storage must already be allocated with the image's width, height and levelCount levels.
void UploadLevels(GLuint texture, const CSurface& image, int levelCount, GLenum format, int layer,
                  bool cube)
{
    SMipChain chain;
    BuildMipChain(image, levelCount, chain);
    int width = image.GetWidth(), height = image.GetHeight();
    // Alignment 1 lets 8- and 16-bit rows upload even when their byte length is not a multiple of
    // 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level < levelCount; ++level) {
        const void* pixels =
            level == 0 ? image.GetPixelAddress(0, 0) : chain.levels[level - 1].data();
        // Row length counts pixels, not bytes. A padded surface with a 512-byte pitch at 4 bytes
        // per pixel gives 128 even if the image is narrower; packed chain levels use their own
        // width.
        int rowLength = level == 0 ? image.GetPitch() / image.GetBytesPerPixel() : width;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        if (cube) {
            glTextureSubImage3D(texture, level, 0, 0, layer, width, height, 1, format,
                                GL_UNSIGNED_BYTE, pixels);
        } else {
            glTextureSubImage2D(texture, level, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                                pixels);
        }
        width /= 2;
        height /= 2;
    }
    // Resets row length to the default so later uploads are not read with this stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// True when a 32-bit image with alpha has any pixel whose fourth byte is below 255, stopping at
// the first one found. Other depths, and images without alpha, count as opaque.
bool ScanTransparency(const CSurface& image)
{
    if (!image.HasAlpha() || image.GetBitsPerPixel() != 32) return false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (row[x * 4 + 3] != 255) return true;
        }
    }
    return false;
}

}  // namespace

// The destructor removes the texture from this list through m_graph, so the graph must outlive
// every texture made on it.
CTexture::CTexture(CGraph* graph) : m_graph(graph)
{
    graph->GetTextures().Add(this);
}

CTexture::~CTexture()
{
    // The qualified call names this class's Release explicitly; during destruction a derived
    // override would not run anyway.
    CTexture::Release();
    m_graph->GetTextures().Remove(this);
}

void CTexture::Release()
{
    ReleaseDeviceObjects();
    ReleaseImages();
}

// Example: 256×64 halves to 128×32, 64×16, 32×8, 16×4, 8×2 and 4×1, then stops because the height
// is 1, giving 7 levels. A 6×6 image gives 2 levels (3×3 is odd), and a size with an odd side
// gives 1.
int CTexture::CountMipLevels(int width, int height)
{
    int levels = 1;
    while (width > 1 && height > 1 && width % 2 == 0 && height % 2 == 0) {
        width /= 2;
        height /= 2;
        ++levels;
    }
    return levels;
}

// Example: if RemoveExtension gives "sky0" for "sky0.PNG", face 3 drops the trailing '0', appends
// '3' and then the extension in its original case, giving "sky3.PNG".
std::string CTexture::GetCubeFacePath(std::string_view face0Path, int face)
{
    std::string stem = filesystem::RemoveExtension(face0Path);
    // The extension exactly as written (GetExtension would lower it).
    std::string extension =
        stem.size() < face0Path.size() ? std::string(face0Path.substr(stem.size() + 1)) : "";
    // The removed last character is face 0's digit; an empty stem yields only the new digit.
    if (!stem.empty()) stem.pop_back();
    // face is meant to be 0..5, so '0' + face is a single digit.
    std::string path = stem + static_cast<char>('0' + face);
    if (!extension.empty()) path += "." + extension;
    return path;
}

// Halves a 4-byte-per-pixel level by averaging each 2×2 block per channel, rounding down: 10, 11,
// 12 and 14 sum to 47, and 47 >> 2 is 11. An odd last column or row is dropped. The target rows
// are packed at targetWidth×4 bytes, while the source rows may be padded to sourcePitch.
void CTexture::Downsample(const uint8_t* source, int width, int height, int sourcePitch,
                          std::vector<uint8_t>& target)
{
    const int targetWidth = width / 2, targetHeight = height / 2;
    target.resize(static_cast<size_t>(targetWidth) * targetHeight * 4);
    for (int y = 0; y < targetHeight; ++y) {
        const uint8_t* upper = source + static_cast<size_t>(y * 2) * sourcePitch;
        const uint8_t* lower = upper + sourcePitch;
        uint8_t* out = target.data() + static_cast<size_t>(y) * targetWidth * 4;
        for (int x = 0; x < targetWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = upper[x * 8 + c] + upper[x * 8 + 4 + c] + lower[x * 8 + c] +
                          lower[x * 8 + 4 + c];
                out[x * 4 + c] = static_cast<uint8_t>(sum >> 2);
            }
        }
    }
}

// Replaces whatever the texture held with a 2D texture built from image, keeping a reference to
// the image for rebuilds. Filtering is reset to linear and wrapping on every call. If the format
// or GL creation fails, the image reference is dropped, the texture is left empty and false is
// returned.
bool CTexture::CreateFromImage(CSurface* image, bool anisotropic, bool mipmaps, bool dynamic)
{
    if (image == nullptr || !image->IsValid()) return false;
    image->AddRef();  // taken before releasing, in case the image is our own source
    Release();
    m_sourceImage = image;
    m_anisotropic = anisotropic;
    m_mipmaps = mipmaps;
    m_dynamic = dynamic;
    m_linear = true;
    m_clamp = false;
    m_width = image->GetWidth();
    m_height = image->GetHeight();

    STextureFormat format;
    if (!FormatForBits(image->GetBitsPerPixel(), format)) {
        ReleaseImages();
        return false;
    }
    // Dynamic textures keep one level, matching UpdateDynamic, which writes only level 0. 8- and
    // 16-bit images also get one level because Downsample reads four bytes per pixel.
    m_levelCount = mipmaps && !dynamic && image->GetBitsPerPixel() == 32
                       ? CountMipLevels(m_width, m_height)
                       : 1;
    glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
    if (m_texture == 0) {
        ReleaseImages();
        return false;
    }
    // The storage is immutable, so a different size or level count needs another CreateFromImage.
    glTextureStorage2D(m_texture, m_levelCount, format.internalFormat, m_width, m_height);
    // Caps sampling at the last allocated level; with one level this is 0.
    glTextureParameteri(m_texture, GL_TEXTURE_MAX_LEVEL, m_levelCount - 1);
    UploadLevels(m_texture, *image, m_levelCount, format.format, 0, false);
    m_hasTransparency = ScanTransparency(*image);
    return true;
}

// Only loads the six face images from GetCubeFacePath paths; CreateCube must follow to make the GL
// texture. The opening Release drops any earlier texture and source image, and a missing face
// drops every face loaded so far.
bool CTexture::LoadCubeFaces(std::string_view face0Path)
{
    Release();
    for (int face = 0; face < 6; ++face) {
        m_faces[face] = LoadImage(GetCubeFacePath(face0Path, face));
        if (m_faces[face] == nullptr) {
            ReleaseImages();
            return false;
        }
    }
    return true;
}

// Builds a full-mip RGBA cube map from m_faces, which must all be 32-bit and the same size as face
// 0. If a check fails it returns false with the faces kept and no texture.
bool CTexture::CreateCube()
{
    ReleaseDeviceObjects();
    for (CSurface* face : m_faces) {
        if (face == nullptr || face->GetBitsPerPixel() != 32) return false;
        if (face->GetWidth() != m_faces[0]->GetWidth() ||
            face->GetHeight() != m_faces[0]->GetHeight()) {
            return false;
        }
    }
    m_width = m_faces[0]->GetWidth();
    m_height = m_faces[0]->GetHeight();
    m_levelCount = CountMipLevels(m_width, m_height);
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &m_texture);
    if (m_texture == 0) return false;
    glTextureStorage2D(m_texture, m_levelCount, GL_RGBA8, m_width, m_height);
    glTextureParameteri(m_texture, GL_TEXTURE_MAX_LEVEL, m_levelCount - 1);
    for (int face = 0; face < 6; ++face) {
        // Each face is uploaded to its own layer of the cube storage, with its own mip chain.
        UploadLevels(m_texture, *m_faces[face], m_levelCount, GL_RGBA, face, true);
    }
    m_anisotropic = false;
    m_linear = true;
    m_clamp = false;
    m_mipmaps = true;
    m_dynamic = false;
    return true;
}

// Rewrites level 0 of a dynamic texture with an image of the same size and depth as the stored
// source image. m_sourceImage is not replaced, so a rebuild after device loss starts from the
// image given to CreateFromImage.
bool CTexture::UpdateDynamic(const CSurface* image)
{
    if (m_texture == 0 || !m_dynamic || image == nullptr || !image->IsValid() ||
        image->GetWidth() != m_width || image->GetHeight() != m_height ||
        image->GetBitsPerPixel() != m_sourceImage->GetBitsPerPixel()) {
        return false;
    }
    STextureFormat format;
    // The return value is not needed: the depth equals the source image's, which already passed
    // FormatForBits.
    FormatForBits(image->GetBitsPerPixel(), format);
    // Marks the old level-0 contents as unneeded before they are fully overwritten.
    glInvalidateTexImage(m_texture, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image->GetPitch() / image->GetBytesPerPixel());
    glTextureSubImage2D(m_texture, 0, 0, 0, m_width, m_height, format.format, GL_UNSIGNED_BYTE,
                        image->GetPixelAddress(0, 0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return true;
}

// Accepts slots 0..15. When withSampler is set, the graph's sampler for that slot is set from the
// filter and wrap flags, and that call's result is returned.
bool CTexture::Bind(int slot, bool withSampler)
{
    if (m_texture == 0 || slot < 0 || slot >= 16) return false;
    glBindTextureUnit(static_cast<GLuint>(slot), m_texture);
    if (withSampler) return m_graph->SetSampler(slot, m_anisotropic, m_linear, m_clamp);
    return true;
}

bool CTexture::BindCompute(int slot)
{
    if (m_texture == 0 || slot < 0 || slot >= slot::kComputeBufferCount) return false;
    // Compute slot n maps to texture unit kComputeTexture0 + n; the sampler is bound straight from
    // the sampler manager at the same unit.
    const int unit = slot::kComputeTexture0 + slot;
    glBindTextureUnit(static_cast<GLuint>(unit), m_texture);
    const CSamplerManager& samplers = m_graph->GetSamplerManager();
    glBindSampler(static_cast<GLuint>(unit),
                  samplers.GetSampler(CSamplerManager::GetIndex(m_anisotropic, m_linear, m_clamp)));
    return true;
}

void CTexture::Unbind(int slot)
{
    if (slot >= 0 && slot < 16) glBindTextureUnit(static_cast<GLuint>(slot), 0);
}

int CTexture::GetSamplerIndex() const
{
    return CSamplerManager::GetIndex(m_anisotropic, m_linear, m_clamp);
}

void CTexture::OnLost()
{
    // Only textures backed by a source image or cube faces drop their GL object, because only they
    // can be remade by OnRecreate.
    if (m_sourceImage != nullptr || m_faces[0] != nullptr) ReleaseDeviceObjects();
}

bool CTexture::OnRecreate()
{
    if (m_texture != 0) return true;  // made by the device itself during the rebuild
    if (m_sourceImage != nullptr) {
        CSurfacePtr image(m_sourceImage);
        m_sourceImage->AddRef();
        return CreateFromImage(image.get(), m_anisotropic, m_mipmaps, m_dynamic);
    }
    // CreateCube's ReleaseDeviceObjects leaves m_faces in place, so the kept faces rebuild the
    // cube.
    if (m_faces[0] != nullptr) return CreateCube();
    return true;
}

void CTexture::ReleaseDeviceObjects()
{
    if (m_texture != 0) glDeleteTextures(1, &m_texture);
    m_texture = 0;
}

void CTexture::ReleaseImages()
{
    if (m_sourceImage != nullptr) m_sourceImage->Release();
    m_sourceImage = nullptr;
    // Each pointer is set to null after its Release so a later call does not release it again.
    for (CSurface*& face : m_faces) {
        if (face != nullptr) face->Release();
        face = nullptr;
    }
}

}  // namespace graph
