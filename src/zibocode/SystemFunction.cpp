/*
 * Describes the script machine's system calls in one table, each entry giving its enum value,
 * script name, argument types and result type. GetSystemFunction looks an entry up by number and
 * FindSystemFunction by exact name.
 */
#include "zibocode/SystemFunction.h"

namespace zibocode {
namespace {

using E = ESystemFunction;
constexpr ESystemValueType kInt = ESystemValueType::Int;
constexpr ESystemValueType kFloat = ESystemValueType::Float;
constexpr ESystemValueType kString = ESystemValueType::String;

const std::vector<SSystemFunction>& Table()
{
    // Built once, on the first call. GetSystemFunction indexes this vector by number, so an
    // entry's position is the number that finds it; for example, number 1 returns the Talk entry.
    static const std::vector<SSystemFunction> table = {
        {E::WaitTalk, "WaitTalk", {}, kString},
        {E::Talk, "Talk", {kString}, kString},
        {E::GetNumofWord, "GetNumofWord", {}, kInt},
        {E::GetWordPart, "GetWordPart", {kInt}, kString},
        {E::IsExistWordBase, "IsExistWordBase", {kString}, kInt},
        {E::IsExistWordReading, "IsExistWordReading", {kString}, kInt},
        {E::LoadMotion, "LoadMotion", {kString, kString, kInt}, kInt},
        {E::ChangeMotion, "ChangeMotion", {kString}, kInt},
        {E::WaitMotion, "WaitMotion", {}, kInt},
        {E::LookAtMe, "LookAtMe", {kInt}, kInt},
        {E::SetCharaPos, "SetCharaPos", {kFloat, kFloat, kFloat}, kInt},
        {E::SetCharaAngle, "SetCharaAngle", {kFloat}, kInt},
        {E::GetPlayerDistance, "GetPlayerDistance", {}, kFloat},
        {E::LoadChara, "LoadChara", {kString}, kInt},
        {E::LoadField, "LoadField", {kString}, kInt},
        {E::SetCameraPos, "SetCameraPos", {kFloat, kFloat, kFloat}, kInt},
        {E::SetCameraAngle, "SetCameraAngle", {kFloat}, kInt},
        {E::GetRandF, "GetRandF", {}, kFloat},
        {E::SetLightAngle, "SetLightAngle", {kFloat, kFloat}, kInt},
    };
    return table;
}

}  // namespace

const SSystemFunction* GetSystemFunction(int32_t number)
{
    // Rejects negative numbers and those at or past kSystemFunctionCount with nullptr rather than
    // indexing the table.
    if (number < 0 || number >= kSystemFunctionCount) return nullptr;
    return &Table()[static_cast<size_t>(number)];
}

const SSystemFunction* FindSystemFunction(std::string_view name)
{
    // Scans the table in order and compares whole names, so case matters: "talk" finds nothing,
    // and the first matching entry wins.
    for (const SSystemFunction& entry : Table()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace zibocode
