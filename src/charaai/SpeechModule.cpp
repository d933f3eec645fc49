/*
 * Loads a speech module's shared library and calls its "CreateInterface", and holds the analyser's
 * output text. Open closes any earlier library first, and on every failure leaves the library
 * closed with the reason in m_errorText.
 */
#include "charaai/SpeechModule.h"

#include "charaai/SpeechInterfaces.h"

#include "foundation/OsPath.h"

#include <dlfcn.h>

namespace charaai {

namespace {

std::string LibraryPath(std::string_view path)
{
    std::string name(path);
    constexpr std::string_view kDll = ".dll";
    // Only a lower-case ".dll" ending is replaced; other names are passed on unchanged.
    if (name.size() >= kDll.size() &&
        name.compare(name.size() - kDll.size(), kDll.size(), kDll) == 0) {
        name.replace(name.size() - kDll.size(), kDll.size(), ".so");
    }
    return filesystem::ToOsPath(name);
}

}  // namespace

CStringWrapper::~CStringWrapper()
{
    delete[] m_text;
}

const char* CStringWrapper::GetText() const
{
    // A wrapper never given text reads as an empty string.
    return m_text != nullptr ? m_text : "";
}

void CStringWrapper::SetText(const char* text)
{
    // Null is stored as an empty string. The copy is made before the old text is freed, so setting
    // the wrapper's own text works.
    const std::string_view view = text != nullptr ? std::string_view(text) : std::string_view();
    char* copy = new char[view.size() + 1];
    view.copy(copy, view.size());
    copy[view.size()] = '\0';
    delete[] m_text;
    m_text = copy;
}

void* CModuleLibrary::Open(std::string_view path)
{
    Close();
    const std::string osPath = LibraryPath(path);
    m_library = dlopen(osPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        // The loader's reason is preferred; without one the path is reported.
        const char* reason = dlerror();
        m_errorText = reason != nullptr ? reason : osPath;
        return nullptr;
    }
    auto create = reinterpret_cast<CreateInterfaceFunction>(dlsym(m_library, "CreateInterface"));
    void* created = create != nullptr ? create() : nullptr;
    if (created == nullptr) {
        m_errorText = osPath + (create == nullptr ? ": no CreateInterface"
                                                  : ": CreateInterface returned nothing");
        // The library is closed again so that a failed Open leaves nothing loaded.
        Close();
        return nullptr;
    }
    // A successful Open clears the error of an earlier failure.
    m_errorText.clear();
    return created;
}

void CModuleLibrary::Close()
{
    if (m_library != nullptr) dlclose(m_library);
    m_library = nullptr;
}

}  // namespace charaai
