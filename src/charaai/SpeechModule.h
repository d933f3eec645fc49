// One speech module: its shared library and the interface its "CreateInterface" made. Loading
// again releases what was loaded before; unloading releases the interface (its slot 1) first
// and then closes the library.
#pragma once

#include <string>
#include <string_view>

namespace charaai {

class CModuleLibrary {
public:
    CModuleLibrary() = default;
    ~CModuleLibrary() { Close(); }
    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    // `path` is the program's path of the library ("SystemData\ZiboMeCab.dll" is loaded as
    // SystemData/ZiboMeCab.so). Null when the library, its entry point or the interface is
    // missing; GetErrorText says which. The caller releases the interface before Close.
    void* Open(std::string_view path);
    void Close();
    const std::string& GetErrorText() const { return m_errorText; }

private:
    void* m_library = nullptr;
    std::string m_errorText;
};

// A module with its interface type.
template <typename Interface>
class CSpeechModule {
public:
    CSpeechModule() = default;
    ~CSpeechModule() { Unload(); }
    CSpeechModule(const CSpeechModule&) = delete;
    CSpeechModule& operator=(const CSpeechModule&) = delete;

    bool Load(std::string_view path)
    {
        Unload();
        m_interface = static_cast<Interface*>(m_library.Open(path));
        return m_interface != nullptr;
    }
    void Unload()
    {
        if (m_interface != nullptr) m_interface->Release();
        m_interface = nullptr;
        m_library.Close();
    }
    Interface* Get() const { return m_interface; }
    const std::string& GetErrorText() const { return m_library.GetErrorText(); }

private:
    CModuleLibrary m_library;
    Interface* m_interface = nullptr;
};

}  // namespace charaai
