#include "language/LanguageIndex.h"

#include <atomic>

namespace language {
namespace {

// Written and read on the main thread; atomic so that a read from another thread is never torn.
std::atomic<int32_t> g_languageIndex{kJapanese};

}  // namespace

void SetLanguageIndex(int32_t index)
{
    g_languageIndex.store(index, std::memory_order_relaxed);
}

int32_t GetLanguageIndex()
{
    return g_languageIndex.load(std::memory_order_relaxed);
}

}  // namespace language
