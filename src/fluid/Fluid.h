// The fluid's simulation parameters, set together from the fluid scale class: the kernel
// radius h, the particle radius r, the particle mass and the kernel coefficients.
#pragma once

#include "fluid/ParticleTable.h"

#include <cstdint>

namespace fluid {

class CFluid {
public:
    static constexpr int32_t kClassCount = 4;
    // Classes 0 … 3: "特大", "大", "中", "小".
    static constexpr float kKernelRadii[kClassCount] = {0.04f, 0.01f, 0.005f, 0.0025f};
    static constexpr float kParticleRadii[kClassCount] = {0.02f, 0.005f, 0.0025f, 0.00125f};
    static constexpr int32_t kStartClass = 3;

    CFluid();
    virtual ~CFluid() = default;

    // Stores the class; classes 0 … 3 set every parameter, any other value keeps them. The
    // owner clears the fluid on every call.
    void SetScaleClass(int32_t scaleClass);
    int32_t GetScaleClass() const { return m_scaleClass; }

    float GetKernelRadius() const { return m_kernelRadius; }
    float GetParticleRadius() const { return m_particleRadius; }
    // 1000 × 4⁄3 × π × (h ÷ 2)³: a sphere of water of the particle's size.
    float GetParticleMass() const { return m_particleMass; }
    // 315 ÷ (64 π h⁹).
    float GetPoly6Coefficient() const { return m_poly6; }
    // 15 ÷ (π h⁶).
    float GetSpikyCoefficient() const { return m_spiky; }
    // −45 ÷ (π h⁶).
    float GetSpikyGradientCoefficient() const { return m_spikyGradient; }
    // 45 ÷ (π h⁶).
    float GetViscosityCoefficient() const { return m_viscosityLaplacian; }
    CParticleTable& GetParticleTable() { return m_particleTable; }

private:
    int32_t m_scaleClass = kStartClass;
    float m_kernelRadius = 0;
    float m_particleRadius = 0;
    float m_particleMass = 0;
    float m_poly6 = 0;
    float m_spiky = 0;
    float m_spikyGradient = 0;
    float m_viscosityLaplacian = 0;
    CParticleTable m_particleTable;
};

}  // namespace fluid
