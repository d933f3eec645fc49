// The MQO meshes of the program folder: the default field, a softly lit tiled floor, the
// ring-shaped loading icon, and the menu's item board and arrow.
#pragma once

#include "mmd/MQOObject.h"

#include <string>
#include <vector>

class CDemoStage {
public:
    static constexpr const char* kFloorTexture = "LightPlane.png";
    static constexpr int kFloorTiles = 24;  // tiles of one metre along each side

    CDemoStage() = default;
    virtual ~CDemoStage() = default;

    // Field coordinates are metres (fields are not scaled); the floor lies at y = 0, facing up.
    std::string MakeFloorDocument() const;
    // The icon faces the viewer in the x-y plane and turns about z; the scene scales it by 0.01.
    // Its single material is "mat1"; the colour brightens round the ring so that the turn shows.
    std::string MakeRingDocument() const;
    // The menu's board: one face of material "mat1", 1 wide and 0.2 high about the origin in the
    // x-y plane, facing the viewer (−z); the menu scales it to 0.15 × 0.01 scene units.
    std::string MakeMenuItemDocument() const;
    // An arrow pointing up (+y), 2 units long about the origin in the x-y plane, with faces on
    // both sides; the menu scales it by 0.01.
    std::string MakeMenuArrowDocument() const;

private:
    // Adds a triangle whose face turns towards `outward`.
    static void AddTriangle(mmd::SMQOObject& object, int32_t a, int32_t b, int32_t c,
                            const float outward[3], const uint32_t colors[3], const float uv[6]);
};
