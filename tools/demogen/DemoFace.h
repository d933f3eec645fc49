// The demo character's eyes and mouth on the front of the head, and the vertex morphs that
// move them: the five vowels for the mouth and the blink for the eyes.
#pragma once

#include "DemoSkeleton.h"
#include "MeshBuilder.h"

#include "mmd/PMXData.h"

#include <cstdint>
#include <utility>
#include <vector>

class CDemoFace {
public:
    CDemoFace(const CDemoSkeleton& skeleton, CMeshBuilder& builder);
    virtual ~CDemoFace() = default;

    // Adds the surfaces and makes the morphs that refer to their vertices.
    void Build();
    // "あ", "い", "う", "え", "お" (panel 3) and "まばたき" (panel 2); names UTF-8.
    const std::vector<mmd::SPMXMorph>& GetMorphs() const { return m_morphs; }
    const std::vector<uint8_t>& GetPanels() const { return m_panels; }

private:
    // An eye or the mouth: an elliptic disc lying on the face, given by its half sizes.
    struct SShape {
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        float lidDrop = 0.0f;  // 0 open ... 1 shut into a curved line
    };
    struct SFeature {
        geometry::SVector3 centre;
        SShape shape;
        SSurfaceRange range;
    };
    using TTargets = std::vector<std::pair<const SFeature*, SShape>>;

    SFeature AddFeature(int part, const geometry::SVector3& centre, const SShape& shape);
    void AddMorph(const char* name, uint8_t panel, const TTargets& targets);

    static SSurfacePoint DiscPoint(const geometry::SVector3& centre, const SShape& shape, float s,
                                   float t);

    static constexpr int kColumns = 20;
    static constexpr int kRows = 4;

    const CDemoSkeleton& m_skeleton;
    CMeshBuilder& m_builder;
    std::vector<SFeature> m_eyes;
    SFeature m_mouth;
    std::vector<mmd::SPMXMorph> m_morphs;
    std::vector<uint8_t> m_panels;
};
