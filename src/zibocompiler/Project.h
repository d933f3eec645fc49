// A script project: every ".zib" file of a script folder and its subfolders, compiled
// together into one program.
#pragma once

#include "zibocompiler/CodeManager.h"
#include "zibocompiler/FunctionManager.h"
#include "zibocompiler/GlobalObjectManager.h"
#include "zibocompiler/Source.h"
#include "zibocompiler/ZiboParser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zibocompiler {

class CProject {
public:
    CProject();
    ~CProject();
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;

    // Compiles every source file below the folder (a folder's own files first, then each
    // subfolder, in listing order). False at the first failure, with the messages in the
    // error text; the program is then empty. A folder without sources gives an empty program.
    bool Compile(std::string_view folder);
    // The same over texts in memory, one per source file, in order.
    bool CompileTexts(const std::vector<std::string>& texts);
    void Clear();

    size_t GetSourceCount() const { return m_sources.size(); }
    const CSource& GetSource(size_t index) const { return *m_sources[index]; }
    const CGlobalObjectManager& GetGlobalObjectManager() const { return m_globalObjectManager; }
    const CFunctionManager& GetFunctionManager() const { return m_functionManager; }
    const CCodeManager& GetCodeManager() const { return m_codeManager; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    // Collects the declarations of all sources and generates and links the program.
    bool Build();
    bool Fail();

    std::vector<std::unique_ptr<CSource>> m_sources;
    CGlobalObjectManager m_globalObjectManager;
    CFunctionManager m_functionManager;
    CCodeManager m_codeManager;
    CZiboParser m_parser;
    std::string m_errorText;
};

}  // namespace zibocompiler
