/*
 * Makes the OpenVR device for SteamVR and the Oculus device for any other runtime value, both not
 * yet initialised.
 */
#include "app/VRDeviceFactory.h"

#include "vr/Oculus.h"
#include "vr/OpenVR.h"

std::unique_ptr<IVRDevice> CreateVRDevice(EVRRuntime runtime)
{
    if (runtime == EVRRuntime::SteamVR) return std::make_unique<openvr::COpenVR>();
    return std::make_unique<COculus>();
}
