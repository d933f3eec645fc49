// The pictures of the demo content: the character's texture atlas (one cell per part), its
// toon ramp and the floor tile of the default field.
#pragma once

#include "MeshBuilder.h"

#include <cstdint>
#include <vector>

// One texel, red, green, blue and alpha bytes in that order, as the PNG encoder reads them.
struct SPixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};
static_assert(sizeof(SPixel) == 4);

// The character's parts; each is one material and one cell of the atlas, in material order.
enum EDemoPart : int {
    DEMO_PART_SKIN,
    DEMO_PART_EYE,
    DEMO_PART_MOUTH,
    DEMO_PART_HAIR,
    DEMO_PART_DRESS,
    DEMO_PART_SKIRT,
    DEMO_PART_SHOES,
    DEMO_PART_SOCKS,
    DEMO_PART_RIBBON,
    DEMO_PART_COUNT
};

struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<SPixel> pixels;
};

class CDemoTexture {
public:
    static constexpr int kAtlasSize = 512;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kCellSize = kAtlasSize / kCellsPerRow;
    // Cells keep this many texels free at each edge so that filtering never reaches a neighbour.
    static constexpr int kCellMargin = 4;

    CDemoTexture() = default;
    virtual ~CDemoTexture() = default;

    static SAtlasCell GetCell(EDemoPart part);

    SPicture MakeAtlas() const;
    // Lit at the top, a soft warm shadow towards the bottom.
    SPicture MakeToon() const;
    SPicture MakeFloorTile() const;
};
