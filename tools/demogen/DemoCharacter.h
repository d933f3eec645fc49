// The demo character "Orri" as one PMX model: skeleton, skinned body and face, materials over
// one texture atlas with a toon ramp, vertex morphs, rigid bodies and joints.
#pragma once

#include "DemoSkeleton.h"
#include "PMXWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class CDemoCharacter {
public:
    static constexpr const char* kTextureName = "Orri.png";
    static constexpr const char* kToonName = "OrriToon.png";

    CDemoCharacter();
    virtual ~CDemoCharacter() = default;

    std::vector<uint8_t> WriteModel() const;
    const CDemoSkeleton& GetSkeleton() const { return m_skeleton; }
    // The credit text of the demo content, UTF-8.
    static std::string GetCredits();

private:
    void AddMaterials(const std::vector<int32_t>& indexCounts);
    void AddDisplayFrames();

    CDemoSkeleton m_skeleton;
    SPMXModelImage m_model;
};
