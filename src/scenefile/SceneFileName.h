// Names of scene files: the generated name of a new scene, the list of the scene files in the
// scene folder in the menu's order, and stepping to the previous or next scene of that list.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace scenefile {

// "Setting\" + model + "_" + field + "_" + "YYYYMMDD_hhmmss" + ".scn" for the Japanese interface
// (language index 0), where model and field are the file names without folder and extension
// (the model empty when the first character slot is). Any other language gives only the date
// and time, so that no Japanese characters reach the file name.
std::string MakeNewSceneName(int32_t languageIndex, std::string_view firstModelPath,
                             std::string_view fieldPath, const std::tm& localTime);
// The same at the local time now.
std::string MakeNewSceneName(int32_t languageIndex, std::string_view firstModelPath,
                             std::string_view fieldPath);

// The scene files (extension "scn" in any letter case) in the folder and its subfolders, as
// internal paths that begin with the folder, newest first by creation time.
std::vector<std::string> ListSceneFiles(std::string_view folder);

// The entry before the current one, wrapping to the last (also when the current one is not in
// the list); empty for an empty list. Paths are compared exactly.
std::string GetPreviousScene(const std::vector<std::string>& scenes, std::string_view current);
// The entry after the current one, wrapping to the first (also when the current one is not in
// the list); empty for an empty list.
std::string GetNextScene(const std::vector<std::string>& scenes, std::string_view current);

// The two steps over the scene files of a folder.
std::string GetPreviousSceneIn(std::string_view folder, std::string_view current);
std::string GetNextSceneIn(std::string_view folder, std::string_view current);

}  // namespace scenefile
