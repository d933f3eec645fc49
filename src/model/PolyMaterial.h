// One material of a model as the renderer receives it: colours and factors from the model file,
// the per-material settings (visibility, shadow casting, water, mirror, display screen), its
// texture references and the bounding box of its triangles.
#pragma once

#include "platform/DesktopWindows.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

class CDisplayScreen;

namespace graph {
class CGraph;
class CTexture;
}  // namespace graph

class CPolyMaterial {
public:
    CPolyMaterial();
    virtual ~CPolyMaterial();
    CPolyMaterial(const CPolyMaterial&) = delete;
    CPolyMaterial& operator=(const CPolyMaterial&) = delete;

    // Untextured drawing with a fixed colour above this value of `untexturedRate`.
    static constexpr float kUntexturedThreshold = 0.9f;
    // Edge width = load scale × file edge size × this, when the file asks for an edge.
    static constexpr float kEdgeWidthScale = 0.015f;

    int32_t number = 0;  // index in the model file
    std::string name;
    int32_t textureIndex = -1;  // -1 = none
    int32_t sphereTextureIndex = -1;
    float surfaceFactors[2] = {0.5f, 0.1f};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[3] = {0, 0, 0};
    float specularPower = 0;
    float ambient[3] = {0, 0, 0};
    float untexturedRate = 0;
    float edgeColour[4] = {0, 0, 0, 1};
    float edgeWidth = 0;
    uint8_t hasTextureAlpha = 1;  // the main texture's alpha counts for translucency
    float normalRate = 0;
    uint8_t isDoubleSided = 0;
    uint8_t hasSelfShadow = 0;
    uint8_t flag20 = 0;
    int32_t sphereMode = 0;  // 0 none, 1 multiply, 2 add
    int32_t toonFlag = 0;    // 0 own texture, 1 shared toon
    int32_t toonIndex = -1;
    uint8_t isVisible = 1;
    float boundsMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float boundsMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    uint8_t isShadowCaster = 0;
    uint8_t isWater = 0;
    float waterColour[4] = {107 / 255.0f, 157 / 255.0f, 232 / 255.0f, 0.6f};
    uint8_t isMirror = 0;
    float mirrorColour[4] = {1, 1, 1, 1};
    uint8_t isDisplayScreen = 0;
    int32_t screenAspectWidth = 0;
    int32_t screenAspectHeight = 0;

    // Widens the bounding box by one position.
    void Widen(const float (&position)[3]);
    bool HasBounds() const { return boundsMin[0] <= boundsMax[0]; }

    // The desktop window a display screen shows (0: none) and whether the mouse cursor is drawn
    // over it; the cursor flag alone keeps the window.
    void SetScreenSource(platform::DesktopWindowHandle window, bool showsCursor);
    void SetScreenCursor(bool showsCursor);
    platform::DesktopWindowHandle GetScreenWindow() const;
    bool ShowsScreenCursor() const;
    // One frame's capture of the source window, for a display screen that has one.
    bool UpdateDisplayScreen(graph::CGraph& graph);
    // The captured picture while the material is a display screen with a source window.
    graph::CTexture* GetScreenTexture() const;

private:
    std::unique_ptr<CDisplayScreen> m_screen;
};
