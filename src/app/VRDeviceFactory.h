// The headset device of each runtime choice, made but not initialised.
#pragma once

#include "vr/VRDevice.h"

#include <memory>

enum class EVRRuntime { SteamVR, Oculus };

std::unique_ptr<IVRDevice> CreateVRDevice(EVRRuntime runtime);
