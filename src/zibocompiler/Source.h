// One source file of a script project: its syntax tree and the global objects and functions
// it declares.
#pragma once

#include "zibocompiler/FunctionManager.h"
#include "zibocompiler/GlobalObjectManager.h"
#include "zibocompiler/ZiboSymbol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zibocompiler {

class CSymbolTranslationUnit;
class CZiboParser;

class CSource {
public:
    CSource();
    ~CSource();
    CSource(const CSource&) = delete;
    CSource& operator=(const CSource&) = delete;

    // Reads, tokenizes and parses the file, collects its declarations and writes the tree out
    // once as a check. `parser` carries the label numbers across the files of a project.
    bool Compile(std::string_view path, CZiboParser& parser);
    // The same over text already in memory; `path` only names it.
    bool CompileText(std::string_view path, std::string_view text, CZiboParser& parser);

    const std::string& GetPath() const { return m_path; }
    // Null for an empty file or before a successful parse.
    const CSymbolPtr<CSymbolTranslationUnit>& GetTranslationUnit() const
    {
        return m_translationUnit;
    }
    const CGlobalObjectManager& GetGlobalObjectManager() const { return m_globalObjectManager; }
    const CFunctionManager& GetFunctionManager() const { return m_functionManager; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    void Clear();

    std::string m_path;
    CSymbolPtr<CSymbolTranslationUnit> m_translationUnit;
    CGlobalObjectManager m_globalObjectManager;
    CFunctionManager m_functionManager;
    std::string m_errorText;
};

}  // namespace zibocompiler
