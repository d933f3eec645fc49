// The bone and morph names the interactions look for, as Shift-JIS bytes.
#pragma once

#include <string_view>

namespace interaction {

inline constexpr std::string_view kNeckBoneName = "\x8E\xF1";                            // 首
inline constexpr std::string_view kHeadBoneName = "\x93\xAA";                            // 頭
inline constexpr std::string_view kBlinkMorphName = "\x82\xDC\x82\xCE\x82\xBD\x82\xAB";  // まばたき

}  // namespace interaction
