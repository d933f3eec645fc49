// Whole-file reads and writes, existence tests, folder creation and folder listings over
// internal paths (code page 932, backslashes, relative to the program folder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace filesystem {

// An empty file gives an empty vector and true.
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes);
bool WriteWholeFile(std::string_view path, const void* bytes, size_t size);
bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& bytes);

bool FileExists(std::string_view path);    // exists and is not a folder
bool FolderExists(std::string_view path);  // exists and is a folder
// Creates every missing level; an existing folder is success.
bool CreateFolder(std::string_view path);

// Names of the files of a folder that are not hidden, in byte order of their internal names.
std::vector<std::string> ListFiles(std::string_view folder);
// Names of the subfolders, sorted by name.
std::vector<std::string> ListFolders(std::string_view folder);

struct SFileEntry {
    std::string path;          // relative to the listed folder, backslash-separated
    int64_t creationTime = 0;  // seconds since 1970; the modification time where the file
                               // system keeps no creation time
    int64_t writeTime = 0;     // seconds since 1970
    uint64_t size = 0;
};

// Every file below a folder: a folder's own files first, then each subfolder in name order.
std::vector<std::string> ListFilesRecursive(std::string_view folder);
std::vector<SFileEntry> ListFilesRecursiveWithInfo(std::string_view folder);

}  // namespace filesystem
