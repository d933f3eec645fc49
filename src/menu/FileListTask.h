// The file lists of the menu's file pages, built on a thread of their own so that the scene keeps
// running: a folder's files below it (from a cache of folder listings shared by all lists),
// those with one of the page's extensions, optionally only the favourites, sorted.
#pragma once

#include "foundation/CriticalSection.h"
#include "foundation/Thread.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SMenuFile {
    std::string path;          // internal path; empty for "none"
    int64_t creationTime = 0;  // seconds since 1970
};

enum class EMenuFileOrder { ByName, NewestFirst };

// Listings of folders and everything below them, filled on first use. Shared between the menu and
// its list task: every access holds the lock.
class CFolderCache {
public:
    // Every file below the folder with its creation time; listed now when not cached.
    std::vector<SMenuFile> GetFiles(const std::string& folder, bool useCache);
    void Clear();
    size_t GetFolderCount() const;

private:
    mutable thread::CCriticalSection m_lock;
    std::map<std::string, std::vector<SMenuFile>> m_folders;
};

struct SMenuFileQuery {
    std::string folder;
    std::vector<std::string> extensions;  // lower case, without the dot
    EMenuFileOrder order = EMenuFileOrder::ByName;
    bool useCache = true;
    bool isFavoritesOnly = false;
    std::vector<std::string> favorites;
};

// By the name shown (then by folder), or by creation time, newest first (then as they were).
void SortMenuFiles(std::vector<SMenuFile>& files, EMenuFileOrder order);
// The files of a query, as a list page shows them (without the "none" entry).
std::vector<SMenuFile> BuildMenuFileList(CFolderCache& cache, const SMenuFileQuery& query);

class CFileListTask {
public:
    CFileListTask() = default;
    virtual ~CFileListTask();
    CFileListTask(const CFileListTask&) = delete;
    CFileListTask& operator=(const CFileListTask&) = delete;

    // Starts building; false when a build is already running or no thread could start.
    bool Start(CFolderCache& cache, SMenuFileQuery query);
    bool IsRunning() const { return m_thread != nullptr && !m_thread->IsFinished(); }
    bool IsFinished() const { return m_thread != nullptr && m_thread->IsFinished(); }
    // Waits for the build and hands over its files; the task is free for the next one.
    std::vector<SMenuFile> TakeResult();

private:
    std::unique_ptr<thread::CThread> m_thread;
    std::vector<SMenuFile> m_result;
};
