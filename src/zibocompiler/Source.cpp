/*
 * Turns one source text into a syntax tree and the declaration lists of that file. CompileText
 * tokenizes the text and parses external declarations until the tokens run out. It then stores the
 * tree, collects globals and then functions, and finally emits virtual codes into a throwaway list
 * to check that the tree can be written out. Compile only reads the file and passes its bytes on.
 * A failed stage appends its message and returns false, leaving what the earlier stages stored.
 */
#include "zibocompiler/Source.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/SymbolExternalDeclaration.h"
#include "zibocompiler/SymbolTranslationUnit.h"
#include "zibocompiler/TokenCursor.h"
#include "zibocompiler/VCodeList.h"
#include "zibocompiler/ZiboLexer.h"
#include "zibocompiler/ZiboParser.h"

#include "foundation/FileSystem.h"

#include <vector>

namespace zibocompiler {

CSource::CSource() = default;

CSource::~CSource() = default;

void CSource::Clear()
{
    m_translationUnit.Reset();
    m_globalObjectManager.Clear();
    m_functionManager.Clear();
    m_errorText.clear();
}

bool CSource::Compile(std::string_view path, CZiboParser& parser)
{
    Clear();
    m_path = path;
    std::vector<uint8_t> bytes;
    // A file that cannot be read fails without a message.
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    return CompileText(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), parser);
}

bool CSource::CompileText(std::string_view path, std::string_view text, CZiboParser& parser)
{
    Clear();
    m_path = path;
    // Empty text succeeds with no tree and empty managers.
    if (text.empty()) return true;

    CZiboLexer lexer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!lexer.Tokenize()) {
        AppendMessage(m_errorText, kLexFailed);
        return false;
    }

    auto unit = MakeSymbol<CSymbolTranslationUnit>();
    const std::vector<SToken>& tokens = lexer.GetTokens();
    CTokenCursor cursor(tokens);
    while (!cursor.IsAtEnd()) {
        // Each call parses one external declaration into the unit and moves the cursor on.
        if (!parser.ParseExternalDeclaration(*unit, cursor)) {
            // The line of the last token before the cursor, counted from 1; 0 if none.
            size_t position = cursor.GetPosition();
            int32_t line = position == 0 ? 0 : tokens[position - 1].lastLine + 1;
            AppendMessage(m_errorText, kParseFailed, line);
            return false;
        }
    }
    // The tree is stored only after the whole text has parsed.
    m_translationUnit = unit;

    // Every declaration adds its globals before any function is collected.
    for (const auto& declaration : unit->GetDeclarations()) {
        if (!declaration->CollectGlobalObjects(m_globalObjectManager)) {
            AppendMessage(m_errorText, kCollectGlobalObjectsFailed);
            return false;
        }
    }
    for (const auto& declaration : unit->GetDeclarations()) {
        if (!declaration->CollectFunctions(m_functionManager)) {
            AppendMessage(m_errorText, kCollectFunctionsFailed);
            return false;
        }
    }

    // The list is thrown away; only success and the messages matter.
    CVCodeList check;
    bool emitted = unit->EmitVCode(check);
    m_errorText += check.GetErrorText();
    if (!emitted) {
        AppendMessage(m_errorText, kEmitVCodeFailed);
        return false;
    }
    return true;
}

}  // namespace zibocompiler
