// A droplet of fluid particles: a rounded teardrop 24 e particle spacings long along the
// firing direction, widest (about 2 e spacings) at 70 % of its length, e the layers of the
// fluid quality, with a random third of its particles left out.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <random>
#include <vector>

namespace fluid {

// One particle handed to the GPU buffers: position, velocity, then zeros (22 floats).
struct SDropletParticle {
    float position[3] = {};
    float velocity[3] = {};
    float reserved[16] = {};
};
static_assert(sizeof(SDropletParticle) == 88);

class CDropletBuilder {
public:
    static constexpr int32_t kQualityCount = 4;
    // Qualities 0 … 3: "大量", "多い", "普通", "少ない".
    static constexpr int32_t kLayers[kQualityCount] = {12, 8, 6, 3};
    static constexpr int32_t kSlicesPerLayer = 24;

    explicit CDropletBuilder(uint32_t seed = std::random_device{}()) : m_random(seed) {}
    virtual ~CDropletBuilder() = default;

    // Layers of a quality; qualities outside 0 … 3 take the fewest.
    static int32_t GetLayerCount(int32_t quality);
    static int32_t GetSliceCount(int32_t quality)
    {
        return kSlicesPerLayer * GetLayerCount(quality);
    }
    // Rows across slice `slice` of `sliceCount`: ⌊p × 2 e⌋ for the half-profile p.
    static int32_t GetRowCount(int32_t slice, int32_t sliceCount, int32_t layers);

    // The droplet fired from `origin` along the unit `direction`, `side` across it, each
    // particle `spacing` from the next, all moving at `speed` along the direction.
    std::vector<SDropletParticle> Build(const geometry::SVector3& origin,
                                        const geometry::SVector3& direction,
                                        const geometry::SVector3& side, float speed,
                                        int32_t quality, float spacing);

private:
    std::mt19937 m_random;
};

}  // namespace fluid
