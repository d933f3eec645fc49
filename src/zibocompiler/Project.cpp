/*
 * Compiles a set of sources into one program in stages. Each source is parsed and checked on its
 * own with the shared parser. Build then merges their globals and functions into project-wide
 * managers, builds the code managers from them, compiles each function and links. Error text
 * accumulates across the stages. Every failure goes through Fail, which empties only the code
 * manager, so sources and managers stay for inspection. Both compile entry points begin with
 * Clear, which also resets the parser's label numbers.
 */
#include "zibocompiler/Project.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/SymbolFunctionDefinition.h"
#include "zibocompiler/SymbolInitDeclarator.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"

namespace zibocompiler {

CProject::CProject() = default;

CProject::~CProject() = default;

void CProject::Clear()
{
    m_codeManager.Clear();
    m_functionManager.Clear();
    m_globalObjectManager.Clear();
    m_sources.clear();
    m_parser.ResetLabelNumbers();
    m_errorText.clear();
}

bool CProject::Compile(std::string_view folder)
{
    Clear();
    std::vector<std::string> paths;
    std::string prefix = filesystem::RemoveTrailingBackslash(folder);
    // The prefix ends in exactly one backslash, or is empty. For example, "scripts\\" and
    // "a\\b.zib" join to "scripts\\a\\b.zib".
    if (!prefix.empty()) prefix += '\\';
    for (const std::string& relative : filesystem::ListFilesRecursive(folder)) {
        if (filesystem::GetExtension(relative) == "zib") paths.push_back(prefix + relative);
    }
    // Every source is created before any is compiled, so the source count covers all files even
    // when compilation stops early.
    for (size_t i = 0; i < paths.size(); ++i) m_sources.push_back(std::make_unique<CSource>());
    for (size_t i = 0; i < paths.size(); ++i) {
        bool compiled = m_sources[i]->Compile(paths[i], m_parser);
        // Messages are appended whether or not the source compiled.
        m_errorText += m_sources[i]->GetErrorText();
        if (!compiled) return Fail();
    }
    return Build();
}

bool CProject::CompileTexts(const std::vector<std::string>& texts)
{
    Clear();
    for (size_t i = 0; i < texts.size(); ++i) m_sources.push_back(std::make_unique<CSource>());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each text is named by its position, as "source0.zib", "source1.zib" and so on.
        bool compiled =
            m_sources[i]->CompileText("source" + std::to_string(i) + ".zib", texts[i], m_parser);
        m_errorText += m_sources[i]->GetErrorText();
        if (!compiled) return Fail();
    }
    return Build();
}

bool CProject::Build()
{
    // A name declared in two files fails without a message of its own.
    for (const auto& source : m_sources) {
        // Globals from every source are registered before any function.
        const CGlobalObjectManager& globals = source->GetGlobalObjectManager();
        for (size_t i = 0; i < globals.GetCount(); ++i) {
            // A global name that appears in two sources stops the build.
            if (!m_globalObjectManager.Register(globals.Get(i)->GetName(), globals.Get(i))) {
                return Fail();
            }
        }
    }
    for (const auto& source : m_sources) {
        const CFunctionManager& functions = source->GetFunctionManager();
        for (size_t i = 0; i < functions.GetCount(); ++i) {
            if (!m_functionManager.Register(functions.Get(i)->GetName(), functions.Get(i))) {
                return Fail();
            }
        }
    }

    // The code managers are built only after all names are registered, so their positions match
    // the project managers' indices.
    if (!m_codeManager.GetGlobalObjectCodes().Build(m_globalObjectManager)) return Fail();
    if (!m_codeManager.GetFunctionCodes().Build(m_functionManager)) {
        AppendMessage(m_errorText, kFunctionCodeFailed);
        return Fail();
    }
    CFunctionCodeManager& functionCodes = m_codeManager.GetFunctionCodes();
    // Functions are compiled in index order, and the first failure leaves the later ones
    // uncompiled.
    for (size_t i = 0; i < functionCodes.GetCount(); ++i) {
        bool compiled = functionCodes.Get(i).Compile();
        m_errorText += functionCodes.Get(i).GetErrorText();
        if (!compiled) {
            AppendMessage(m_errorText, kFunctionCompileFailed);
            return Fail();
        }
    }
    // Linking runs only once every function has compiled, and its messages are appended whether or
    // not it succeeds.
    bool linked = m_codeManager.Link();
    m_errorText += m_codeManager.GetErrorText();
    if (!linked) {
        AppendMessage(m_errorText, kBinaryCodeFailed);
        return Fail();
    }
    return true;
}

bool CProject::Fail()
{
    // Nothing of a failed project is kept for execution.
    m_codeManager.Clear();
    // Fail always returns false, so callers can return its result directly.
    return false;
}

}  // namespace zibocompiler
