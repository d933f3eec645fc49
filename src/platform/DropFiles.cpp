/*
 * Turns each OS path into the internal form and back to UTF-8 with forward slashes, and accepts
 * the internal path only when that round trip reproduces the OS path exactly.
 */
#include "platform/DropFiles.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"

#include <algorithm>

namespace platform {

bool CDropFiles::QueryFile(size_t index, std::string& path) const
{
    if (index >= m_osPaths.size()) return false;
    const std::string& osPath = m_osPaths[index];
    std::string internal = filesystem::FromOsPath(osPath);
    std::string back = text::Cp932ToUtf8(internal);
    std::replace(back.begin(), back.end(), '\\', '/');
    if (back != osPath) return false;
    path = std::move(internal);
    return true;
}

}  // namespace platform
