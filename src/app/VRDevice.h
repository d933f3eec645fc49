// The headset device lives with the headset runtimes; the scene view includes it from here.
#pragma once

#include "vr/VRDevice.h"
