// Loading a scene file into a scene: the file is read whole into a fresh record first, so a
// damaged file changes nothing; then the record is applied step by step in the load order.
#pragma once

#include "scenefile/SceneFile.h"

#include <string>
#include <string_view>

class ISceneFileTarget;

namespace scenefile {

// Applies a record that was read successfully. Only a character motion that fails to load (or
// a character that cannot be added) stops the load, with false and a line in errorText; what
// was applied before stays. On success the target finishes with the path.
bool Apply(const SSceneFile& scene, std::string_view path, ISceneFileTarget& target,
           std::string& errorText);

// Reads the file and applies it. A file that cannot be read, is not a scene file, is too new
// or is damaged fails with errorText set and the target untouched.
bool Load(std::string_view path, ISceneFileTarget& target, std::string& errorText);

}  // namespace scenefile
