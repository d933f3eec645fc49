/*
 * Turns a token cursor into syntax-tree nodes, one external declaration per call: an empty class,
 * a function with no parameters, or a list of global variables. Each rule holds a CCursorRestorer,
 * so a failing rule leaves the cursor where it started and the caller can try another rule from
 * the same place. Statements pass through ParseStatement, which tracks nesting depth, and then
 * ParseStatementNode, which picks a rule from the leading token or two. The depth counter always
 * returns to its entry value after a statement. The label counter advances by two for each if
 * statement and is rolled back when that if fails. Each expression goes to a new
 * CExpressionParser.
 */
#include "zibocompiler/ZiboParser.h"

#include "zibocompiler/ExpressionParser.h"
#include "zibocompiler/SymbolBuiltinType.h"
#include "zibocompiler/SymbolClassDefinition.h"
#include "zibocompiler/SymbolCompoundStatement.h"
#include "zibocompiler/SymbolConstantExpression.h"
#include "zibocompiler/SymbolDeclarator.h"
#include "zibocompiler/SymbolDefaultStatement.h"
#include "zibocompiler/SymbolElementTypeSpecifier.h"
#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolExpressionStatement.h"
#include "zibocompiler/SymbolExternalDeclaration.h"
#include "zibocompiler/SymbolForStatement.h"
#include "zibocompiler/SymbolFunctionDefinition.h"
#include "zibocompiler/SymbolGlobalObjectDeclaration.h"
#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/SymbolIfStatement.h"
#include "zibocompiler/SymbolInitDeclarator.h"
#include "zibocompiler/SymbolInitDeclaratorList.h"
#include "zibocompiler/SymbolKeywordStatement.h"
#include "zibocompiler/SymbolObjectDeclaration.h"
#include "zibocompiler/SymbolObjectTypeSpecifier.h"
#include "zibocompiler/SymbolParameterTypeList.h"
#include "zibocompiler/SymbolRefObjectTypeSpecifier.h"
#include "zibocompiler/SymbolReturnStatement.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/SymbolStatementList.h"
#include "zibocompiler/SymbolStructSpecifier.h"
#include "zibocompiler/SymbolSwitchStatement.h"
#include "zibocompiler/SymbolTranslationUnit.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/SymbolWhileStatement.h"
#include "zibocompiler/TokenCursor.h"

namespace zibocompiler {
namespace {

// Matches only the five built-in names; the caller also checks that the token is an identifier, so
// a literal whose text is "int" does not count.
bool IsBuiltinTypeName(const std::string& name)
{
    return name == "void" || name == "int" || name == "float" || name == "string" || name == "bool";
}

// Builds the same node chain that ParseTypeSpecifier yields for a non-reference built-in type, so
// a return type left out ends up shaped like a written "void".
CSymbolPtr<CSymbolTypeSpecifier> MakeBuiltinTypeSpecifier(const std::string& name)
{
    auto element = MakeSymbol<CSymbolElementTypeSpecifier>(MakeSymbol<CSymbolBuiltinType>(name));
    return MakeSymbol<CSymbolTypeSpecifier>(MakeSymbol<CSymbolObjectTypeSpecifier>(element));
}

// Restores the cursor unless the rule succeeded.
class CCursorRestorer {
public:
    explicit CCursorRestorer(CTokenCursor& cursor)
        : m_cursor(cursor), m_position(cursor.GetPosition())
    {
    }
    // This runs on every exit from a rule, including early returns of nullptr or false, so failure
    // paths need no explicit rewind.
    ~CCursorRestorer()
    {
        if (!m_kept) m_cursor.SetPosition(m_position);
    }
    CCursorRestorer(const CCursorRestorer&) = delete;
    CCursorRestorer& operator=(const CCursorRestorer&) = delete;

    template <class T>
    T Keep(T result)
    {
        // The flag follows the truth of the latest result, so Keep(nullptr) or Keep(false) still
        // lets the destructor rewind.
        m_kept = static_cast<bool>(result);
        return result;
    }
    // Rewinds now but leaves the flag alone, so a rule can try another alternative from its start
    // and is still rewound if that one fails too.
    void Restore() { m_cursor.SetPosition(m_position); }

private:
    CTokenCursor& m_cursor;
    size_t m_position;
    bool m_kept = false;
};

}  // namespace

// Tries three alternatives in turn from the same start: an empty class, a function with no return
// type, then a type followed by a function or by global names. For example, "foo() {}" is caught
// by the second, while "int a, b;" reaches the third: type int, name a, a comma next, declarators
// a and b, then the ";".
bool CZiboParser::ParseExternalDeclaration(CSymbolTranslationUnit& unit, CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);

    // "class" name "{" "}" ";": nothing may stand between the braces.
    if (cursor.AcceptKeyword("class") && cursor.IsIdentifier() && (cursor.Next(), true) &&
        cursor.AcceptOperator("{") && cursor.AcceptOperator("}") && cursor.AcceptOperator(";")) {
        unit.AddDeclaration(
            MakeSymbol<CSymbolExternalDeclaration>(MakeSymbol<CSymbolClassDefinition>()));
        return restorer.Keep(true);
    }
    // Gives back whatever part of the class form was consumed before the next alternative is
    // tried.
    restorer.Restore();

    // A name followed by "(" is a function returning "void".
    if (cursor.IsIdentifier() && cursor.IsOperator("(", 1)) {
        if (auto function = ParseFunctionDefinition(cursor, MakeBuiltinTypeSpecifier("void"))) {
            unit.AddDeclaration(MakeSymbol<CSymbolExternalDeclaration>(function));
            return restorer.Keep(true);
        }
        restorer.Restore();
    }

    CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier = ParseTypeSpecifier(cursor);
    // ParseTypeSpecifier takes any single token, so this identifier check is what rejects input
    // that is not a declaration; returning without Keep makes the restorer rewind.
    if (!typeSpecifier || !cursor.IsIdentifier()) return false;
    if (cursor.IsOperator("(", 1)) {
        auto function = ParseFunctionDefinition(cursor, typeSpecifier);
        if (!function) return false;
        unit.AddDeclaration(MakeSymbol<CSymbolExternalDeclaration>(function));
        return restorer.Keep(true);
    }
    // Only a comma or a semicolon may follow the first name, so a global with an initializer, such
    // as "int x = 1;", fails here.
    if (!cursor.IsOperator(",", 1) && !cursor.IsOperator(";", 1)) return false;
    auto declarators = ParseInitDeclaratorList(cursor, typeSpecifier);
    if (!declarators || !cursor.AcceptOperator(";")) return false;
    unit.AddDeclaration(MakeSymbol<CSymbolExternalDeclaration>(
        MakeSymbol<CSymbolGlobalObjectDeclaration>(typeSpecifier, declarators)));
    return restorer.Keep(true);
}

// The caller has either parsed the return type or made a void one, and the cursor must be on the
// function name. The node always gets an empty parameter list.
CSymbolPtr<CSymbolFunctionDefinition> CZiboParser::ParseFunctionDefinition(
    CTokenCursor& cursor, CSymbolPtr<CSymbolTypeSpecifier> returnType)
{
    CCursorRestorer restorer(cursor);
    if (!cursor.IsIdentifier()) return nullptr;
    auto name = MakeSymbol<CSymbolIdentifier>(cursor.Next().text);
    // Functions have no parameters: the parentheses must be empty.
    if (!cursor.AcceptOperator("(") || !cursor.AcceptOperator(")")) return nullptr;
    auto body = ParseCompoundStatement(cursor);
    if (!body) return nullptr;
    return restorer.Keep(MakeSymbol<CSymbolFunctionDefinition>(
        std::move(returnType), std::move(name), MakeSymbol<CSymbolParameterTypeList>(),
        std::move(body)));
}

// A leading "ref" wraps the object type in a reference node, so "ref int" gives type, reference,
// object, element and then built-in int. The rule fails only when no token is left after the
// optional "ref", and the restorer then gives the "ref" back too.
CSymbolPtr<CSymbolTypeSpecifier> CZiboParser::ParseTypeSpecifier(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    bool isReference = cursor.AcceptKeyword("ref");
    // Any single token other than a built-in type's name is taken as a struct type name.
    if (cursor.IsAtEnd()) return nullptr;
    const SToken& token = cursor.Next();
    CSymbolPtr<CSymbolElementTypeSpecifier> element;
    if (token.kind == kTokenIdentifier && IsBuiltinTypeName(token.text)) {
        element =
            MakeSymbol<CSymbolElementTypeSpecifier>(MakeSymbol<CSymbolBuiltinType>(token.text));
    } else {
        element =
            MakeSymbol<CSymbolElementTypeSpecifier>(MakeSymbol<CSymbolStructSpecifier>(token.text));
    }
    auto objectType = MakeSymbol<CSymbolObjectTypeSpecifier>(std::move(element));
    if (isReference) {
        return restorer.Keep(MakeSymbol<CSymbolTypeSpecifier>(
            MakeSymbol<CSymbolRefObjectTypeSpecifier>(std::move(objectType))));
    }
    return restorer.Keep(MakeSymbol<CSymbolTypeSpecifier>(std::move(objectType)));
}

// Reads one or more names separated by commas. Every declarator shares the caller's type specifier
// node by reference and gets no initializer. Reading stops at the first token that is not a comma,
// and the caller checks the terminator. A trailing comma, as in "a,;", makes the whole list fail
// and rewind.
CSymbolPtr<CSymbolInitDeclaratorList> CZiboParser::ParseInitDeclaratorList(
    CTokenCursor& cursor, const CSymbolPtr<CSymbolTypeSpecifier>& typeSpecifier)
{
    CCursorRestorer restorer(cursor);
    auto list = MakeSymbol<CSymbolInitDeclaratorList>();
    do {
        if (!cursor.IsIdentifier()) return nullptr;
        auto declarator = MakeSymbol<CSymbolDeclarator>(
            typeSpecifier, MakeSymbol<CSymbolIdentifier>(cursor.Next().text));
        list->AddInitDeclarator(MakeSymbol<CSymbolInitDeclarator>(std::move(declarator), nullptr));
    } while (cursor.AcceptOperator(","));
    return restorer.Keep(list);
}

CSymbolPtr<CSymbolCompoundStatement> CZiboParser::ParseCompoundStatement(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    if (!cursor.AcceptOperator("{")) return nullptr;
    // Empty braces give a compound node holding a null list; on the other path the list holds at
    // least one statement.
    if (cursor.AcceptOperator("}")) {
        return restorer.Keep(MakeSymbol<CSymbolCompoundStatement>(nullptr));
    }
    auto list = MakeSymbol<CSymbolStatementList>();
    // Each pass tries the closing brace first, so any statement that fails makes the whole block
    // fail.
    while (!cursor.AcceptOperator("}")) {
        auto statement = ParseStatement(cursor);
        if (!statement) return nullptr;
        list->AddStatement(std::move(statement));
    }
    return restorer.Keep(MakeSymbol<CSymbolCompoundStatement>(std::move(list)));
}

CSymbolPtr<CSymbolStatement> CZiboParser::ParseStatement(CTokenCursor& cursor)
{
    // The check comes before the increment, and the decrement follows either outcome, so the
    // counter always returns to its entry value; a statement is refused when the counter already
    // stands at 200.
    if (m_statementDepth >= kMaxStatementDepth) return nullptr;
    ++m_statementDepth;
    CSymbolPtr<CZiboSymbol> node = ParseStatementNode(cursor);
    --m_statementDepth;
    if (!node) return nullptr;
    // Every statement kind, compound blocks included, is wrapped in one CSymbolStatement node.
    return MakeSymbol<CSymbolStatement>(std::move(node));
}

// The explicit Keep type turns each derived node reference into a base reference through the
// converting constructor.
CSymbolPtr<CZiboSymbol> CZiboParser::ParseStatementNode(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    // A lone semicolon becomes an expression statement with no expression.
    if (cursor.AcceptOperator(";")) {
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
            MakeSymbol<CSymbolExpressionStatement>(nullptr));
    }
    if (cursor.IsOperator("{"))
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(ParseCompoundStatement(cursor));
    if (cursor.IsKeyword("continue") || cursor.IsKeyword("break") || cursor.IsKeyword("return")) {
        return restorer.Keep(ParseJumpStatement(cursor));
    }
    if (cursor.IsKeyword("if")) return restorer.Keep(ParseIfStatement(cursor));
    if (cursor.IsKeyword("while") || cursor.IsKeyword("for") || cursor.IsKeyword("switch")) {
        return restorer.Keep(ParseLoopOrSwitch(cursor));
    }
    // Case and default labels are taken as ordinary statements wherever they appear, not only
    // inside a switch body; a case value must be followed by a colon.
    if (cursor.AcceptKeyword("case")) {
        auto expression = ParseExpression(cursor);
        if (!expression || !cursor.AcceptOperator(":")) return nullptr;
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(MakeSymbol<CSymbolCaseStatement>(
            MakeSymbol<CSymbolConstantExpression>(std::move(expression))));
    }
    if (cursor.AcceptKeyword("default")) {
        if (!cursor.AcceptOperator(":")) return nullptr;
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(MakeSymbol<CSymbolDefaultStatement>());
    }
    // Two identifiers in a row, as in "Point p;", are tried as a declaration; when that fails, its
    // own restorer rewinds and the tokens are parsed as an expression.
    if (cursor.IsIdentifier() && cursor.IsIdentifier(1)) {
        if (auto declaration = ParseObjectDeclaration(cursor)) return restorer.Keep(declaration);
    }
    auto expression = ParseExpression(cursor);
    if (!expression || !cursor.AcceptOperator(";")) return nullptr;
    return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
        MakeSymbol<CSymbolExpressionStatement>(std::move(expression)));
}

CSymbolPtr<CZiboSymbol> CZiboParser::ParseJumpStatement(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    // The keyword is consumed without a check, because ParseStatementNode calls here only on
    // continue, break or return.
    std::string keyword = cursor.Next().text;
    // With an expression the statement needs no ";"; one that follows is an empty statement.
    CSymbolPtr<CSymbolExpression> expression;
    if (!cursor.AcceptOperator(";")) {
        expression = ParseExpression(cursor);
        if (!expression) return nullptr;
    }
    if (keyword == "return") {
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
            MakeSymbol<CSymbolReturnStatement>(std::move(expression)));
    }
    // Return keeps its expression as it is, while break and continue wrap theirs in a
    // constant-expression node, which is null when there is none.
    CSymbolPtr<CSymbolConstantExpression> constant;
    if (expression) constant = MakeSymbol<CSymbolConstantExpression>(std::move(expression));
    if (keyword == "break") {
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
            MakeSymbol<CSymbolBreakStatement>(std::move(constant)));
    }
    return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
        MakeSymbol<CSymbolContinueStatement>(std::move(constant)));
}

// Both labels are reserved before the condition and branches are parsed, so nested if statements
// get higher numbers. With the counter at 4, this if gets else 4 and finish 5, and the counter
// becomes 6; an if in its then branch then gets 6 and 7. On failure the counter goes back to 4,
// which drops the nested numbers too.
CSymbolPtr<CZiboSymbol> CZiboParser::ParseIfStatement(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    int32_t firstLabelNumber = m_nextLabelNumber;
    cursor.Next();
    // The else label is the next free number and the finish label the one after it.
    int32_t elseLabelNumber = m_nextLabelNumber;
    int32_t finishLabelNumber = m_nextLabelNumber + 1;
    m_nextLabelNumber += 2;
    auto condition = ParseParenthesizedExpression(cursor);
    CSymbolPtr<CSymbolStatement> thenStatement;
    if (condition) thenStatement = ParseStatement(cursor);
    if (!thenStatement) {
        m_nextLabelNumber = firstLabelNumber;
        return nullptr;
    }
    CSymbolPtr<CSymbolStatement> elseStatement;
    // A nested if parsed as the then branch looks for "else" first, so an else binds to the
    // nearest if.
    if (cursor.AcceptKeyword("else")) {
        elseStatement = ParseStatement(cursor);
        if (!elseStatement) {
            m_nextLabelNumber = firstLabelNumber;
            return nullptr;
        }
    }
    return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
        MakeSymbol<CSymbolIfStatement>(elseLabelNumber, finishLabelNumber, std::move(condition),
                                       std::move(thenStatement), std::move(elseStatement)));
}

CSymbolPtr<CZiboSymbol> CZiboParser::ParseLoopOrSwitch(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    // The caller has already checked the keyword; it is consumed here.
    std::string keyword = cursor.Next().text;
    if (keyword == "for") {
        if (!cursor.AcceptOperator("(")) return nullptr;
        // Each of the three clauses is optional and stays null when absent. In "for (;;)" every
        // pass finds its terminator at once and only consumes it.
        CSymbolPtr<CSymbolExpression> parts[3];
        for (int i = 0; i < 3; ++i) {
            const char* terminator = i < 2 ? ";" : ")";
            if (!cursor.IsOperator(terminator)) {
                parts[i] = ParseExpression(cursor);
                if (!parts[i]) return nullptr;
            }
            if (!cursor.AcceptOperator(terminator)) return nullptr;
        }
        auto body = ParseStatement(cursor);
        if (!body) return nullptr;
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
            MakeSymbol<CSymbolForStatement>(parts[0], parts[1], parts[2], std::move(body)));
    }
    // While and switch have the same shape, a parenthesized expression and then one body
    // statement; only the node that gets built differs.
    auto expression = ParseParenthesizedExpression(cursor);
    if (!expression) return nullptr;
    auto body = ParseStatement(cursor);
    if (!body) return nullptr;
    if (keyword == "while") {
        return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
            MakeSymbol<CSymbolWhileStatement>(std::move(expression), std::move(body)));
    }
    return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
        MakeSymbol<CSymbolSwitchStatement>(std::move(expression), std::move(body)));
}

// Called only after two identifiers have been seen. The type specifier node is shared between the
// declarators and the declaration node.
CSymbolPtr<CZiboSymbol> CZiboParser::ParseObjectDeclaration(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    auto typeSpecifier = ParseTypeSpecifier(cursor);
    if (!typeSpecifier) return nullptr;
    auto declarators = ParseInitDeclaratorList(cursor, typeSpecifier);
    if (!declarators || !cursor.AcceptOperator(";")) return nullptr;
    return restorer.Keep<CSymbolPtr<CZiboSymbol>>(
        MakeSymbol<CSymbolObjectDeclaration>(typeSpecifier, declarators));
}

CSymbolPtr<CSymbolExpression> CZiboParser::ParseExpression(CTokenCursor& cursor)
{
    // A new expression parser is made for each call, so no expression state carries over. This
    // method holds no cursor restorer; its callers have their own.
    CExpressionParser parser;
    if (!parser.Parse(cursor)) return nullptr;
    return parser.GetExpression();
}

CSymbolPtr<CSymbolExpression> CZiboParser::ParseParenthesizedExpression(CTokenCursor& cursor)
{
    CCursorRestorer restorer(cursor);
    if (!cursor.AcceptOperator("(")) return nullptr;
    auto expression = ParseExpression(cursor);
    if (!expression || !cursor.AcceptOperator(")")) return nullptr;
    return restorer.Keep(expression);
}

}  // namespace zibocompiler
