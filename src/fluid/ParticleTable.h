// Particles kept on the CPU as the droplet builder hands them over: a list of droplet records
// that the fluid holds beside its parameters.
#pragma once

#include "fluid/DropletBuilder.h"

#include <cstddef>
#include <vector>

namespace fluid {

class CParticleTable {
public:
    virtual ~CParticleTable() = default;

    void Add(const std::vector<SDropletParticle>& particles)
    {
        m_particles.insert(m_particles.end(), particles.begin(), particles.end());
    }
    void Clear() { m_particles.clear(); }
    size_t GetCount() const { return m_particles.size(); }
    const std::vector<SDropletParticle>& GetParticles() const { return m_particles; }

private:
    std::vector<SDropletParticle> m_particles;
};

}  // namespace fluid
