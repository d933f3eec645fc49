/*
 * Builds scene file names and steps through the scene files of a folder. ListSceneFiles gives the
 * newest-first list. The previous and next steps look the current path up in that list with
 * FindScene and wrap around at both ends.
 */
#include "scenefile/SceneFileName.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "scenefile/SceneFile.h"

#include <algorithm>
#include <cstdio>

namespace scenefile {
namespace {

std::string GetBaseName(std::string_view path)
{
    return filesystem::RemoveExtension(filesystem::GetFileName(path));
}

std::ptrdiff_t FindScene(const std::vector<std::string>& scenes, std::string_view current)
{
    auto found = std::find(scenes.begin(), scenes.end(), current);
    // -1 marks a path that is not in the list. The match is exact, including letter case and the
    // folder prefix.
    return found == scenes.end() ? -1 : found - scenes.begin();
}

}  // namespace

std::string MakeNewSceneName(int32_t languageIndex, std::string_view firstModelPath,
                             std::string_view fieldPath, const std::tm& localTime)
{
    std::string name = std::string(kSceneFolder) + "\\";
    if (languageIndex == 0) {
        name += GetBaseName(firstModelPath) + "_" + GetBaseName(fieldPath) + "_";
    }
    char time[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. Each field is
    // zero-padded, so a month value of 0 prints as 01.
    std::snprintf(time, sizeof(time), "%04d%02d%02d_%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return name + time + "." + std::string(kSceneFileExtension);
}

std::string MakeNewSceneName(int32_t languageIndex, std::string_view firstModelPath,
                             std::string_view fieldPath)
{
    std::time_t now = std::time(nullptr);
    std::tm localTime{};
    // localtime_r is the POSIX form that fills the caller's struct instead of a shared one.
    localtime_r(&now, &localTime);
    return MakeNewSceneName(languageIndex, firstModelPath, fieldPath, localTime);
}

std::vector<std::string> ListSceneFiles(std::string_view folder)
{
    std::vector<filesystem::SFileEntry> entries = filesystem::ListFilesRecursiveWithInfo(folder);
    std::erase_if(entries, [](const filesystem::SFileEntry& entry) {
        return filesystem::GetExtension(entry.path) != kSceneFileExtension;
    });
    // The stable sort keeps the listing order among files with equal creation times. The greater
    // time comes first, which puts the newest first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const filesystem::SFileEntry& a, const filesystem::SFileEntry& b) {
                         return a.creationTime > b.creationTime;
                     });
    // Removing any trailing backslash first means a folder given with or without one yields a
    // single separator before each entry's path.
    std::string prefix = filesystem::RemoveTrailingBackslash(folder) + "\\";
    std::vector<std::string> scenes;
    scenes.reserve(entries.size());
    for (const filesystem::SFileEntry& entry : entries) scenes.push_back(prefix + entry.path);
    return scenes;
}

std::string GetPreviousScene(const std::vector<std::string>& scenes, std::string_view current)
{
    if (scenes.empty()) return {};
    std::ptrdiff_t index = FindScene(scenes, current);
    // Index 0 and the not-found -1 both wrap to the last entry.
    return index <= 0 ? scenes.back() : scenes[static_cast<size_t>(index - 1)];
}

std::string GetNextScene(const std::vector<std::string>& scenes, std::string_view current)
{
    if (scenes.empty()) return {};
    std::ptrdiff_t index = FindScene(scenes, current);
    // Example: with 3 scenes and the current one at index 2, (2 + 1) % 3 gives 0. A path that is
    // not found starts at index 0.
    size_t next = index < 0 ? 0 : static_cast<size_t>(index + 1) % scenes.size();
    return scenes[next];
}

std::string GetPreviousSceneIn(std::string_view folder, std::string_view current)
{
    return GetPreviousScene(ListSceneFiles(folder), current);
}

std::string GetNextSceneIn(std::string_view folder, std::string_view current)
{
    return GetNextScene(ListSceneFiles(folder), current);
}

}  // namespace scenefile
