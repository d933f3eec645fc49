/*
 * Carries out file and folder operations on internal paths by converting them with ToOsPath before
 * calling POSIX. Listings open a folder, skip names starting with a dot, stat each entry to sort
 * files from folders, convert names back with FromOsPath and sort them. ListRecursive walks the
 * tree depth first, building backslash-separated paths relative to the root, and stops at a fixed
 * depth. Whole-file reads and writes go through CFile, so a write replaces its target only when
 * every byte arrived.
 */
#include "foundation/FileSystem.h"

#include "foundation/File.h"
#include "foundation/OsPath.h"
#include "foundation/PathString.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace filesystem {
namespace {

enum class EEntryKind { File, Folder };

bool StatOsPath(const std::string& osPath, struct stat& info)
{
    return ::stat(osPath.c_str(), &info) == 0;
}

// Internal names of the visible entries of one kind, in byte order.
std::vector<std::string> ListEntries(std::string_view folder, EEntryKind kind)
{
    std::vector<std::string> names;
    std::string osFolder = ToOsPath(folder);
    // An empty internal folder means the current directory.
    if (osFolder.empty()) osFolder.push_back('.');
    DIR* dir = ::opendir(osFolder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = ::readdir(dir)) {
        // This also hides CFile's dot-prefixed temporary files from every listing.
        if (entry->d_name[0] == '.') continue;  // ".", ".." and hidden entries
        struct stat info;
        // stat follows links, so a link to a folder is listed as a folder; an entry that cannot be
        // stat'ed, such as a dangling link, is skipped.
        if (!StatOsPath(osFolder + "/" + entry->d_name, info)) continue;
        bool isFolder = S_ISDIR(info.st_mode);
        // Entries that are neither regular files nor folders appear in neither list.
        if (kind == EEntryKind::Folder ? !isFolder : !S_ISREG(info.st_mode)) continue;
        names.push_back(FromOsPath(entry->d_name));
    }
    ::closedir(dir);
    // Sorting happens after conversion, so the order is the byte order of the internal names.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder gives the bare name, so top-level paths carry no leading backslash.
std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path = RemoveTrailingBackslash(folder);
    if (!path.empty()) path += '\\';
    path += name;
    return path;
}

// The birth time is used only when the headers define STATX_BTIME and the file system reports it;
// otherwise the modification time stands in.
int64_t CreationTime(const std::string& osPath, const struct stat& info)
{
#ifdef STATX_BTIME
    struct statx extended;
    if (::statx(AT_FDCWD, osPath.c_str(), 0, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME) != 0) {
        return extended.stx_btime.tv_sec;
    }
#endif
    return info.st_mtime;
}

// Deeper than this is a folder link that loops back on itself.
constexpr int kMaxListingDepth = 64;

void ListRecursive(std::string_view root, const std::string& relative,
                   std::vector<SFileEntry>& entries, bool withInfo, int depth)
{
    // The root is depth 0, so at most 65 levels are walked.
    if (depth > kMaxListingDepth) return;
    std::string folder = relative.empty() ? std::string(root) : JoinPath(root, relative);
    for (const std::string& name : ListEntries(folder, EEntryKind::File)) {
        SFileEntry entry;
        // A file "b.txt" in subfolder "a" becomes "a\b.txt".
        entry.path = relative.empty() ? name : relative + "\\" + name;
        if (withInfo) {
            std::string osPath = ToOsPath(JoinPath(folder, name));
            struct stat info;
            // If stat fails, the entry is still listed with zero times and size.
            if (StatOsPath(osPath, info)) {
                entry.writeTime = info.st_mtime;
                entry.creationTime = CreationTime(osPath, info);
                entry.size = static_cast<uint64_t>(info.st_size);
            }
        }
        entries.push_back(std::move(entry));
    }
    // A folder's own files are added before any subfolder is entered, which gives the documented
    // order.
    for (const std::string& name : ListEntries(folder, EEntryKind::Folder)) {
        ListRecursive(root, relative.empty() ? name : relative + "\\" + name, entries, withInfo,
                      depth + 1);
    }
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes)
{
    CFile file;
    if (!file.OpenRead(path)) return false;
    // OpenRead has capped the size at 32 bits, so both casts are exact; an empty file reads zero
    // bytes and succeeds.
    std::vector<uint8_t> contents(static_cast<size_t>(file.GetSize()));
    if (!file.Read(contents.data(), static_cast<uint32_t>(contents.size()))) return false;
    // On failure the caller's vector is left untouched.
    bytes = std::move(contents);
    return true;
}

bool WriteWholeFile(std::string_view path, const void* bytes, size_t size)
{
    // CFile counts in 32 bits, so a larger buffer is refused before anything is created.
    if (size > 0xFFFFFFFFu) return false;
    CFile file;
    if (!file.OpenWrite(path)) return false;
    if (!file.Write(bytes, static_cast<uint32_t>(size))) {
        // Write has flagged the failure, so this Close removes the temporary file and the old
        // target survives.
        file.Close();
        return false;
    }
    return file.Close();
}

bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

bool FileExists(std::string_view path)
{
    struct stat info;
    return StatOsPath(ToOsPath(path), info) && !S_ISDIR(info.st_mode);
}

bool FolderExists(std::string_view path)
{
    struct stat info;
    std::string trimmed = RemoveTrailingBackslash(path);
    // A path made only of backslashes counts as an existing root; an empty path does not.
    if (trimmed.empty()) return !path.empty();  // the root itself
    return StatOsPath(ToOsPath(trimmed), info) && S_ISDIR(info.st_mode);
}

bool CreateFolder(std::string_view path)
{
    std::string trimmed = RemoveTrailingBackslash(path);
    if (trimmed.empty() || FolderExists(trimmed)) return true;
    // A drive root such as "C:" counts as existing.
    if (trimmed.size() == 2 && trimmed[1] == ':') return true;
    std::string parent = RemoveTrailingBackslash(GetFolder(trimmed));
    // Recursion creates the parent levels before the child and stops at one that already exists.
    if (!parent.empty() && !CreateFolder(parent)) return false;
    std::string osPath = ToOsPath(trimmed);
    // If mkdir fails with EEXIST, it still succeeds when a folder now stands there; a file of that
    // name fails.
    return ::mkdir(osPath.c_str(), 0755) == 0 || (errno == EEXIST && FolderExists(trimmed));
}

std::vector<std::string> ListFiles(std::string_view folder)
{
    return ListEntries(folder, EEntryKind::File);
}

std::vector<std::string> ListFolders(std::string_view folder)
{
    return ListEntries(folder, EEntryKind::Folder);
}

std::vector<std::string> ListFilesRecursive(std::string_view folder)
{
    std::vector<SFileEntry> entries;
    ListRecursive(folder, "", entries, false, 0);
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    // The paths are moved out of the entries, which are discarded afterwards.
    for (SFileEntry& entry : entries) paths.push_back(std::move(entry.path));
    return paths;
}

std::vector<SFileEntry> ListFilesRecursiveWithInfo(std::string_view folder)
{
    std::vector<SFileEntry> entries;
    ListRecursive(folder, "", entries, true, 0);
    return entries;
}

}  // namespace filesystem
