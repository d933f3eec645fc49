/*
 * Builds a droplet as slices along the firing direction, one spacing apart. Each slice's row count
 * follows a profile that is widest at 70 % of the length and narrows to nothing at both ends. Each
 * row's particle count shrinks with its distance across. A random third of the candidates is
 * skipped, and every particle gets the same velocity.
 */
#include "fluid/DropletBuilder.h"

#include <cmath>

namespace fluid {

int32_t CDropletBuilder::GetLayerCount(int32_t quality)
{
    if (quality < 0 || quality >= kQualityCount) return kLayers[kQualityCount - 1];
    return kLayers[quality];
}

int32_t CDropletBuilder::GetRowCount(int32_t slice, int32_t sliceCount, int32_t layers)
{
    const double u = static_cast<double>(slice) / sliceCount;
    // Rising over the first 70 % of the length, falling over the rest.
    const double t = u < 0.7 ? 1.0 - u / 0.7 : (u - 0.7) / 0.3;
    // With 3 layers (72 slices), slice 36 has u 0.5, t ≈ 0.286 and profile ≈ 0.958, giving ⌊0.958
    // × 6⌋ = 5 rows; slice 0 has t 1 and no rows. The max keeps the root's argument from going
    // negative.
    const double profile = std::sqrt(std::max(0.0, 1.0 - t * t));
    return static_cast<int32_t>(std::floor(profile * 2.0 * layers));
}

std::vector<SDropletParticle> CDropletBuilder::Build(const geometry::SVector3& origin,
                                                     const geometry::SVector3& direction,
                                                     const geometry::SVector3& side, float speed,
                                                     int32_t quality, float spacing)
{
    const int32_t layers = GetLayerCount(quality);
    const int32_t slices = kSlicesPerLayer * layers;
    const float f = spacing;
    // Rows of the frame: side, direction and their cross product.
    const geometry::SVector3 third = geometry::Cross(side, direction);
    std::vector<SDropletParticle> particles;
    for (int32_t i = 0; i < slices; ++i) {
        const int32_t rows = GetRowCount(i, slices, layers);
        for (int32_t j = 0; j < rows; ++j) {
            const double across = static_cast<double>(j) / rows;
            // Row j holds ⌊rows × √(1 − (j ÷ rows)²)⌋ particles, so 5 rows hold 5, 4, 4, 4 and 3.
            const auto n =
                static_cast<int32_t>(std::floor(rows * std::sqrt(1.0 - across * across)));
            for (int32_t k = 0; k < n; ++k) {
                // About one candidate in three is dropped, so the particle count varies with the
                // seed.
                if (m_random() % 3 == 0) continue;
                const float x = k * f - n * f / 2.0f;
                const float y = i * f;
                const float z = j * f - rows * f / 2.0f;
                const geometry::SVector3 p = origin + side * x + direction * y + third * z;
                SDropletParticle particle;
                particle.position[0] = p.x;
                particle.position[1] = p.y;
                particle.position[2] = p.z;
                particle.velocity[0] = direction.x * speed;
                particle.velocity[1] = direction.y * speed;
                particle.velocity[2] = direction.z * speed;
                particles.push_back(particle);
            }
        }
    }
    return particles;
}

}  // namespace fluid
