// The system functions a script calls with a leading "@": their numbers (the operand of the
// system-call code), names, argument types and result types.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zibocode {

enum class ESystemFunction : int32_t {
    WaitTalk = 0,
    Talk = 1,
    GetNumofWord = 2,
    GetWordPart = 3,
    IsExistWordBase = 4,
    IsExistWordReading = 5,
    LoadMotion = 6,
    ChangeMotion = 7,
    WaitMotion = 8,
    LookAtMe = 9,
    SetCharaPos = 10,
    SetCharaAngle = 11,
    GetPlayerDistance = 12,
    LoadChara = 13,
    LoadField = 14,
    SetCameraPos = 15,
    SetCameraAngle = 16,
    GetRandF = 17,
    SetLightAngle = 18,
};

// How an argument is read from the value stack and what type the result has.
enum class ESystemValueType { Int, Float, String };

struct SSystemFunction {
    ESystemFunction function;
    std::string_view name;
    std::vector<ESystemValueType> arguments;  // in call order; the last one is on top
    ESystemValueType result;
};

constexpr int32_t kSystemFunctionCount = 19;

// The entry of a number, or null outside 0 to 18.
const SSystemFunction* GetSystemFunction(int32_t number);
// The entry of a name, compared byte for byte, or null.
const SSystemFunction* FindSystemFunction(std::string_view name);

}  // namespace zibocode
