/*
 * Sets every fluid parameter from one scale class, computing in double and storing floats.
 */
#include "fluid/Fluid.h"

#include <cmath>
#include <numbers>

namespace fluid {

CFluid::CFluid()
{
    SetScaleClass(kStartClass);
}

void CFluid::SetScaleClass(int32_t scaleClass)
{
    m_scaleClass = scaleClass;
    // An out-of-range class is still stored even though the parameters keep their values.
    if (scaleClass < 0 || scaleClass >= kClassCount) return;
    const double h = kKernelRadii[scaleClass];
    const double pi = std::numbers::pi;
    m_kernelRadius = kKernelRadii[scaleClass];
    m_particleRadius = kParticleRadii[scaleClass];
    // For class 3, h is 0.0025, so (h ÷ 2)³ ≈ 1.95e-9 and the mass is about 8.2e-6.
    m_particleMass = static_cast<float>(1000.0 * 4.0 / 3.0 * pi * std::pow(h / 2.0, 3.0));
    m_poly6 = static_cast<float>(315.0 / (64.0 * pi * std::pow(h, 9.0)));
    m_spiky = static_cast<float>(15.0 / (pi * std::pow(h, 6.0)));
    m_spikyGradient = static_cast<float>(-45.0 / (pi * std::pow(h, 6.0)));
    m_viscosityLaplacian = static_cast<float>(45.0 / (pi * std::pow(h, 6.0)));
}

}  // namespace fluid
