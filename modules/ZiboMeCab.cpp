// The morphological analyser module over MeCab with the IPA dictionary: MeCab's default
// output, one line per word (surface, tab, nine comma-separated fields), then "EOS".
#include "ModuleText.h"

#include "charaai/SpeechInterfaces.h"

#include <mecab.h>

#include <sys/stat.h>
#include <new>
#include <sstream>
#include <string>

namespace {

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "--rcfile=A --dicdir=B" with the program's paths made system paths. When the dictionary
// folder holds no compiled dictionary, MeCab's own configuration (the system's dictionary)
// serves instead.
std::string MakeArguments(const char* arguments)
{
    std::istringstream words(arguments != nullptr ? arguments : "");
    std::string word;
    std::string rcfile;
    std::string dicdir;
    while (words >> word) {
        if (word.rfind("--rcfile=", 0) == 0) rcfile = zibomodule::ToSystemPath(word.substr(9));
        if (word.rfind("--dicdir=", 0) == 0) dicdir = zibomodule::ToSystemPath(word.substr(9));
    }
    if (dicdir.empty() || !IsFile(dicdir + "/sys.dic")) return "";
    std::string result = "--dicdir=" + dicdir;
    if (!rcfile.empty() && IsFile(rcfile)) result += " --rcfile=" + rcfile;
    return result;
}

class CZiboMeCab final : public charaai::IZiboMeCab {
public:
    ~CZiboMeCab()
    {
        if (m_mecab != nullptr) mecab_destroy(m_mecab);
    }
    void Unused() override {}
    void Release() override { delete this; }

    bool Initialize(const char* arguments) override
    {
        if (m_mecab != nullptr) mecab_destroy(m_mecab);
        const std::string made = MakeArguments(arguments);
        m_mecab = mecab_new2(made.c_str());
        return m_mecab != nullptr;
    }

    bool Parse(const char* text, charaai::CStringWrapper* result) override
    {
        if (m_mecab == nullptr || text == nullptr || result == nullptr) return false;
        const std::string utf8 = zibomodule::Cp932ToUtf8(text);
        const char* output = mecab_sparse_tostr2(m_mecab, utf8.data(), utf8.size());
        if (output == nullptr) return false;
        result->SetText(zibomodule::Utf8ToCp932(output).c_str());
        return true;
    }

private:
    mecab_t* m_mecab = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CreateInterface()
{
    return static_cast<charaai::IZiboMeCab*>(new (std::nothrow) CZiboMeCab);
}
