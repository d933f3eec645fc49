// The code tables the compiler fills and shares with the script machine: binary codes, constant
// strings, system functions and the messages of both. The compiler names them as its own.
#pragma once

#include "zibocode/BCodeManager.h"
#include "zibocode/ConstStringManager.h"
#include "zibocode/SystemFunction.h"
#include "zibocode/ZiboMessages.h"

namespace zibocompiler {
using namespace zibocode;
}  // namespace zibocompiler
