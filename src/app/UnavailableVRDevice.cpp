/*
 * Headset device whose Init always fails with a text naming the absent runtime, and the factory
 * that returns it for either runtime.
 */
#include "app/UnavailableVRDevice.h"

bool CUnavailableVRDevice::Init()
{
    m_errorText = m_runtime == EVRRuntime::SteamVR ? "this build has no SteamVR runtime"
                                                   : "this build has no Oculus runtime";
    return false;
}

std::unique_ptr<IVRDevice> CreateVRDevice(EVRRuntime runtime)
{
    return std::make_unique<CUnavailableVRDevice>(runtime);
}
