/*
 * Counts the windows that use each class name in a registry that lives for the whole process.
 * Register creates an entry on first use and counts windows up; Release counts down and erases the
 * entry at zero. The class style is looked up by name whenever it is needed.
 */
#include "platform/WindowClass.h"

#include <map>

namespace platform {

namespace {

struct SRegistration {
    CWindowClass description;
    int windowCount = 0;
};

std::map<std::string, SRegistration>& Registry()
{
    static std::map<std::string, SRegistration> registry;
    return registry;
}

constexpr const char* kSystemEditClass = "EDIT";

}  // namespace

void CWindowClass::Register(const std::string& name, const CWindowClass& description)
{
    if (name == kSystemEditClass) return;
    // Only the first registration stores its description; later ones with the same name only add
    // to the count.
    auto [entry, inserted] = Registry().try_emplace(name);
    if (inserted) entry->second.description = description;
    ++entry->second.windowCount;
}

void CWindowClass::Release(const std::string& name)
{
    auto entry = Registry().find(name);
    // Releasing a name that is not registered, such as "EDIT", does nothing.
    if (entry == Registry().end()) return;
    if (--entry->second.windowCount <= 0) Registry().erase(entry);
}

bool CWindowClass::IsRegistered(const std::string& name)
{
    return Registry().count(name) != 0;
}

int CWindowClass::GetWindowCount(const std::string& name)
{
    auto entry = Registry().find(name);
    return entry == Registry().end() ? 0 : entry->second.windowCount;
}

uint32_t CWindowClass::GetStyle(const std::string& name)
{
    auto entry = Registry().find(name);
    return entry == Registry().end() ? 0 : entry->second.description.style;
}

}  // namespace platform
