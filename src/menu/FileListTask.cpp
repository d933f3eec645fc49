/*
 * Builds the menu's file lists on a worker thread. CFolderCache keeps each folder's recursive
 * listing under a lock. BuildMenuFileList takes a listing, drops files whose lower-cased extension
 * is not in the query or, for favourites-only queries, whose path is not a favourite, and then
 * sorts what is left. CFileListTask runs one build at a time on its own CThread and hands over the
 * result only after joining, so only one thread touches m_result at a time. Start, TakeResult and
 * the destructor each join any earlier thread before it is replaced or the task goes away.
 */
#include "menu/FileListTask.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"

#include <algorithm>
#include <unordered_set>

std::vector<SMenuFile> CFolderCache::GetFiles(const std::string& folder, bool useCache)
{
    if (useCache) {
        thread::CCriticalSection::CLock lock(m_lock);
        const auto found = m_folders.find(folder);
        // A cache hit returns a copy made under the lock.
        if (found != m_folders.end()) return found->second;
    }
    // Listed without the lock, so that a long listing never holds up the frame.
    std::vector<SMenuFile> files;
    for (const filesystem::SFileEntry& entry : filesystem::ListFilesRecursiveWithInfo(folder)) {
        // Entry paths are relative, so each one is joined to the folder with a backslash.
        files.push_back({folder + "\\" + entry.path, entry.creationTime});
    }
    // When useCache is false, the fresh listing is not stored and any cached one stays as it was.
    if (useCache) {
        thread::CCriticalSection::CLock lock(m_lock);
        m_folders[folder] = files;
    }
    return files;
}

void CFolderCache::Clear()
{
    thread::CCriticalSection::CLock lock(m_lock);
    m_folders.clear();
}

size_t CFolderCache::GetFolderCount() const
{
    thread::CCriticalSection::CLock lock(m_lock);
    return m_folders.size();
}

void SortMenuFiles(std::vector<SMenuFile>& files, EMenuFileOrder order)
{
    if (order == EMenuFileOrder::NewestFirst) {
        // A stable sort keeps files with equal creation times in their listed order.
        std::stable_sort(files.begin(), files.end(), [](const SMenuFile& a, const SMenuFile& b) {
            return a.creationTime > b.creationTime;
        });
        return;
    }
    // By the name shown, then by folder for files of one name.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        keys.emplace_back(filesystem::GetFileName(files[i].path), i);
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return files[a.second].path < files[b.second].path;
    });
    std::vector<SMenuFile> sorted;
    sorted.reserve(files.size());
    // Each index occurs once in keys, so each file is moved exactly once.
    for (const auto& key : keys) sorted.push_back(std::move(files[key.second]));
    files = std::move(sorted);
}

std::vector<SMenuFile> BuildMenuFileList(CFolderCache& cache, const SMenuFileQuery& query)
{
    std::vector<SMenuFile> files = cache.GetFiles(query.folder, query.useCache);
    const std::unordered_set<std::string> favorites(query.favorites.begin(), query.favorites.end());
    std::erase_if(files, [&](const SMenuFile& file) {
        // The extension is lower-cased, so "PMX" matches "pmx", but only if the query's extensions
        // are already lower case.
        const std::string extension = filesystem::ToLowerAscii(filesystem::GetExtension(file.path));
        if (std::find(query.extensions.begin(), query.extensions.end(), extension) ==
            query.extensions.end()) {
            return true;
        }
        // Favourites are matched by exact path.
        return query.isFavoritesOnly && favorites.count(file.path) == 0;
    });
    SortMenuFiles(files, query.order);
    return files;
}

CFileListTask::~CFileListTask()
{
    // Waits for the thread, because its lambda writes through this.
    if (m_thread) m_thread->Join();
}

bool CFileListTask::Start(CFolderCache& cache, SMenuFileQuery query)
{
    if (IsRunning()) return false;
    // A finished build that was never taken is joined here, and its files are dropped.
    if (m_thread) m_thread->Join();
    m_result.clear();
    m_thread = std::make_unique<thread::CThread>();
    // The thread owns its query; the result is read only after the thread has finished.
    return m_thread->Start(
        [this, &cache, query = std::move(query)] { m_result = BuildMenuFileList(cache, query); });
}

std::vector<SMenuFile> CFileListTask::TakeResult()
{
    if (m_thread) m_thread->Join();
    // Resetting the thread makes both IsRunning and IsFinished false again.
    m_thread.reset();
    // The moved-from vector is cleared by the next Start.
    return std::move(m_result);
}
