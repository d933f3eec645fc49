// A texture made from an image (with mip levels by a 2 × 2 box filter), a cube map from six
// face images, or a dynamic texture rewritten from images. It keeps its source images so that
// it can be rebuilt after the device is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSurface;

namespace graph {

class CGraph;

class CTexture {
public:
    explicit CTexture(CGraph* graph);
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    // Releases the device objects and the source images.
    virtual void Release();

    bool CreateFromImage(CSurface* image, bool anisotropic, bool mipmaps, bool dynamic);
    bool LoadCubeFaces(std::string_view face0Path);
    bool CreateCube();
    bool UpdateDynamic(const CSurface* image);
    // Pixel-shader resource slot, then the texture's sampler on the same slot when asked.
    bool Bind(int slot, bool withSampler);
    // Compute resource slot 0..3 as a sampled texture, with the texture's own sampler.
    bool BindCompute(int slot);
    // Leaves a pixel-shader slot without a texture: shaders then read zero there.
    static void Unbind(int slot);
    bool HasTransparency() const { return m_hasTransparency; }

    // Rebuild steps for image-backed and cube textures; render targets have their own.
    void OnLost();
    bool OnRecreate();
    uint32_t GetTexture() const { return m_texture; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetLevelCount() const { return m_levelCount; }
    int GetSamplerIndex() const;

    // Levels a full mip chain of this size gets: one more per halving while both sides are
    // even and above 1.
    static int CountMipLevels(int width, int height);
    // Path of cube face i: face 0's path without extension and last character, the digit i,
    // then the extension.
    static std::string GetCubeFacePath(std::string_view face0Path, int face);
    // The next mip level of a 32-bit RGBA level: each channel the sum of four shifted right 2.
    static void Downsample(const uint8_t* source, int width, int height, int sourcePitch,
                           std::vector<uint8_t>& target);

protected:
    void ReleaseDeviceObjects();
    void ReleaseImages();

    CGraph* m_graph;
    uint32_t m_texture = 0;  // the texture and its view in one
    CSurface* m_sourceImage = nullptr;
    CSurface* m_faces[6] = {};
    bool m_mipmaps = false;
    bool m_dynamic = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_hasTransparency = false;
    bool m_anisotropic = false;
    bool m_linear = false;
    bool m_clamp = false;
    int m_levelCount = 0;
};

}  // namespace graph
