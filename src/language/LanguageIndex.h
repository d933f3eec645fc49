// The process-wide interface language that every translation reads at the moment of the call.
#pragma once

#include <cstdint>

namespace language {

constexpr int32_t kJapanese = 0;
constexpr int32_t kEnglish = 1;
constexpr int32_t kFrench = 2;
constexpr int32_t kLanguageCount = 3;

// Set by the start-up settings and by the scene view's initialisation; any value is stored,
// a translation simply leaves the text unchanged for an index it has no table for.
void SetLanguageIndex(int32_t index);
int32_t GetLanguageIndex();

}  // namespace language
