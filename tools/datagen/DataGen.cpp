// Writes the generated shipped data of the program folder: the ten toon ramps
// SystemData/toon01.bmp … toon10.bmp and the environment cube map
// SystemData/EnvTexture/512x512_0..5.png with its irradiance 128x128_0..5.png, and the water's
// SystemData/WaterNormal.png, WaterHeight.png and WaterCaustics.png, and the mouse cursor of
// display screens SystemData/mousecursor.png.
//
// Usage: orrimo-datagen <SystemData folder>
#include "recording/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SColour {
    float r, g, b;
};

SColour Mix(SColour a, SColour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& file)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool WriteBmp24(const std::string& path, int width, int height, const std::vector<SColour>& pixels)
{
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const uint32_t dataSize = static_cast<uint32_t>(rowSize * height);
    std::vector<uint8_t> file(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, dataSize);
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = file.data() + 54 + static_cast<size_t>(height - 1 - y) * rowSize;
        for (int x = 0; x < width; ++x) {
            const SColour& c = pixels[static_cast<size_t>(y * width + x)];
            row[x * 3] = ToByte(c.b);
            row[x * 3 + 1] = ToByte(c.g);
            row[x * 3 + 2] = ToByte(c.r);
        }
    }
    return WriteBytes(path, file);
}

bool WritePng(const std::string& path, int size, const std::vector<SColour>& pixels)
{
    std::vector<uint8_t> rgba(pixels.size() * 4, 255);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = ToByte(pixels[i].r);
        rgba[i * 4 + 1] = ToByte(pixels[i].g);
        rgba[i * 4 + 2] = ToByte(pixels[i].b);
    }
    std::vector<uint8_t> file;
    if (!CPngWriter().Encode(rgba.data(), size, size, size * 4, true, file)) return false;
    return WriteBytes(path, file);
}

// Ten ramps: lit colour at the top, shadow colour at the bottom, with a soft terminator at a
// different place and hue for each.
void WriteToonRamps(const std::string& folder)
{
    const SColour shadows[10] = {
        {0.80f, 0.80f, 0.80f}, {0.92f, 0.78f, 0.76f}, {0.78f, 0.82f, 0.94f}, {0.70f, 0.70f, 0.70f},
        {0.94f, 0.84f, 0.72f}, {0.60f, 0.60f, 0.66f}, {0.84f, 0.76f, 0.90f}, {0.75f, 0.88f, 0.80f},
        {0.90f, 0.70f, 0.74f}, {0.50f, 0.50f, 0.50f}};
    const int size = 32;
    for (int n = 0; n < 10; ++n) {
        const float edge = 0.35f + 0.03f * static_cast<float>(n);
        const float softness = 0.04f + 0.012f * static_cast<float>(n % 4);
        std::vector<SColour> pixels;
        for (int y = 0; y < size; ++y) {
            float v = (static_cast<float>(y) + 0.5f) / size;
            float t = std::clamp((v - edge) / softness * 0.5f + 0.5f, 0.0f, 1.0f);
            t = t * t * (3 - 2 * t);
            for (int x = 0; x < size; ++x) pixels.push_back(Mix({1, 1, 1}, shadows[n], t));
        }
        char name[32];
        std::snprintf(name, sizeof(name), "/toon%02d.bmp", n + 1);
        WriteBmp24(folder + name, size, size, pixels);
    }
}

struct SVector {
    float x, y, z;
};

SVector Normalise(SVector v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// Direction of texel (u, v) in 0..1 of a cube face, faces in the order +X, −X, +Y, −Y, +Z, −Z,
// v growing downwards.
SVector FaceDirection(int face, float u, float v)
{
    float a = 2 * u - 1, b = 2 * v - 1;
    switch (face) {
        case 0:
            return Normalise({1, -b, -a});
        case 1:
            return Normalise({-1, -b, a});
        case 2:
            return Normalise({a, 1, b});
        case 3:
            return Normalise({a, -1, -b});
        case 4:
            return Normalise({a, -b, 1});
        default:
            return Normalise({-a, -b, -1});
    }
}

// A daylight sky over a warm ground with a bright sun, in linear-ish display values.
SColour Sky(SVector d)
{
    const SVector sun = Normalise({-0.4f, 0.6f, 0.7f});
    SColour colour;
    if (d.y >= 0) {
        float t = std::pow(d.y, 0.45f);
        colour = Mix({0.86f, 0.90f, 0.96f}, {0.30f, 0.52f, 0.88f}, t);
    } else {
        float t = std::min(1.0f, -d.y * 3);
        colour = Mix({0.62f, 0.60f, 0.56f}, {0.36f, 0.33f, 0.30f}, t);
    }
    float sunDot = d.x * sun.x + d.y * sun.y + d.z * sun.z;
    float glow = std::pow(std::max(sunDot, 0.0f), 64.0f) * 0.6f + (sunDot > 0.9994f ? 1.0f : 0.0f);
    return {colour.r + glow, colour.g + glow * 0.95f, colour.b + glow * 0.85f};
}

void WriteEnvironment(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const int size = 512;
    for (int face = 0; face < 6; ++face) {
        std::vector<SColour> pixels;
        pixels.reserve(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                pixels.push_back(Sky(FaceDirection(face, (x + 0.5f) / size, (y + 0.5f) / size)));
            }
        }
        WritePng(folder + "/512x512_" + std::to_string(face) + ".png", size, pixels);
    }
    // Irradiance: the cosine-weighted mean of the sky over the hemisphere around each texel's
    // direction, from a fixed set of sample directions.
    std::vector<SVector> samples;
    std::vector<SColour> radiance;
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 48; ++j) {
            float theta = std::acos(1 - 2 * (i + 0.5f) / 24);
            float phi = 2 * 3.14159265f * (j + 0.5f) / 48;
            SVector s{std::sin(theta) * std::cos(phi), std::cos(theta),
                      std::sin(theta) * std::sin(phi)};
            samples.push_back(s);
            radiance.push_back(Sky(s));
        }
    }
    const int small = 128;
    for (int face = 0; face < 6; ++face) {
        std::vector<SColour> pixels;
        for (int y = 0; y < small; ++y) {
            for (int x = 0; x < small; ++x) {
                SVector n = FaceDirection(face, (x + 0.5f) / small, (y + 0.5f) / small);
                SColour sum{0, 0, 0};
                float weight = 0;
                for (size_t k = 0; k < samples.size(); ++k) {
                    float c = n.x * samples[k].x + n.y * samples[k].y + n.z * samples[k].z;
                    if (c <= 0) continue;
                    sum.r += radiance[k].r * c;
                    sum.g += radiance[k].g * c;
                    sum.b += radiance[k].b * c;
                    weight += c;
                }
                pixels.push_back({sum.r / weight, sum.g / weight, sum.b / weight});
            }
        }
        WritePng(folder + "/128x128_" + std::to_string(face) + ".png", small, pixels);
    }
}

}  // namespace

// Tileable water: a sum of waves whose wave numbers are whole turns across the image, so the
// images repeat without a seam. The normal map holds (n + 1) ÷ 2, the height map the height
// as grey, the caustics the light focused where the surface curves inwards.
constexpr int kWaterSize = 256;
struct SWave {
    int kx, ky;  // turns across the image
    float amplitude, phase;
};
constexpr SWave kWaves[] = {{3, 1, 0.30f, 0.0f}, {-2, 4, 0.22f, 1.3f},  {5, -3, 0.14f, 2.1f},
                            {1, 7, 0.10f, 0.7f}, {-8, -5, 0.06f, 4.0f}, {11, 2, 0.04f, 5.2f}};

void WaterAt(float u, float v, float& height, float& dx, float& dy, float& curvature)
{
    constexpr float kTurn = 6.2831853f;
    height = dx = dy = curvature = 0.0f;
    for (const SWave& wave : kWaves) {
        const float a =
            kTurn * (static_cast<float>(wave.kx) * u + static_cast<float>(wave.ky) * v) +
            wave.phase;
        const float kx = kTurn * static_cast<float>(wave.kx);
        const float ky = kTurn * static_cast<float>(wave.ky);
        height += wave.amplitude * std::sin(a);
        dx += wave.amplitude * kx * std::cos(a);
        dy += wave.amplitude * ky * std::cos(a);
        curvature -= wave.amplitude * (kx * kx + ky * ky) * std::sin(a);
    }
}

void WriteWater(const std::string& folder)
{
    std::vector<SColour> normals, heights, caustics;
    const float total = 0.86f;  // the sum of the amplitudes
    for (int y = 0; y < kWaterSize; ++y) {
        for (int x = 0; x < kWaterSize; ++x) {
            float height, dx, dy, curvature;
            WaterAt(static_cast<float>(x) / kWaterSize, static_cast<float>(y) / kWaterSize, height,
                    dx, dy, curvature);
            const SVector n = Normalise({-dx * 0.02f, -dy * 0.02f, 1.0f});
            normals.push_back({n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f});
            const float h = height / total * 0.5f + 0.5f;
            heights.push_back({h, h, h});
            const float focus = std::pow(std::clamp(-curvature * 0.0015f, 0.0f, 1.0f), 2.0f);
            caustics.push_back({focus, focus, focus});
        }
    }
    if (!WritePng(folder + "/WaterNormal.png", kWaterSize, normals) ||
        !WritePng(folder + "/WaterHeight.png", kWaterSize, heights) ||
        !WritePng(folder + "/WaterCaustics.png", kWaterSize, caustics)) {
        std::fprintf(stderr, "orrimo-datagen: cannot write the water images\n");
    }
}

// Even-odd rule for the pixel centre (x, y) against a closed polygon.
bool IsInside(float x, float y, const std::vector<std::pair<float, float>>& polygon)
{
    bool isInside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            isInside = !isInside;
        }
    }
    return isInside;
}

// A white arrow with a black outline, its tip at the top-left pixel (the pointer position), on
// pure green: the screens skip pixels of exactly that colour.
void WriteCursor(const std::string& folder)
{
    const int size = 32;
    const std::vector<std::pair<float, float>> arrow = {
        {0.0f, 0.0f}, {0.0f, 17.0f}, {4.0f, 13.0f}, {7.5f, 20.0f},
        {10.0f, 19.0f}, {6.5f, 12.0f}, {12.0f, 12.0f}};
    std::vector<SColour> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            bool isNear = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    isNear = isNear || IsInside(cx + static_cast<float>(dx),
                                                cy + static_cast<float>(dy), arrow);
                }
            }
            const bool isFill = IsInside(cx, cy, arrow) && x > 0 && y > 1;
            pixels.push_back(isFill ? SColour{1, 1, 1} : isNear ? SColour{0, 0, 0} : SColour{0, 1, 0});
        }
    }
    if (!WritePng(folder + "/mousecursor.png", size, pixels)) {
        std::fprintf(stderr, "orrimo-datagen: cannot write the mouse cursor\n");
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrimo-datagen <SystemData folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    WriteToonRamps(folder);
    WriteEnvironment(folder + "/EnvTexture");
    WriteWater(folder);
    WriteCursor(folder);
    return 0;
}
