/*
 * Runs source text through CSource::CompileText with a CZiboParser and checks three kinds of
 * output: the virtual code list of the parsed translation unit, the error text of a failed
 * compile, and parts of the symbol tree. VCodes renders the codes as one space-separated string.
 * Postfix wraps an expression in a function body and keeps only the codes between ExpressionBegin
 * and ExpressionEnd, rewritten so that precedence reads as a postfix sequence. A parser object
 * passed to several compiles keeps its if-label counter between them.
 */
#include "zibocompiler/ZiboParser.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/Source.h"
#include "zibocompiler/SymbolCallFunction.h"
#include "zibocompiler/SymbolCompoundStatement.h"
#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolExpressionStatement.h"
#include "zibocompiler/SymbolExternalDeclaration.h"
#include "zibocompiler/SymbolFunctionDefinition.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/SymbolStatementList.h"
#include "zibocompiler/SymbolTranslationUnit.h"
#include "zibocompiler/VCodeList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zibocompiler {
namespace {

// Formats one message template with a number, such as the line number of a parse failure. The
// output is cut to fit the 256-byte buffer.
std::string Format(const char* format, int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Same, for templates that take a name, such as the call message that names its function.
std::string Format(const char* format, const char* value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Every virtual code of a parsed source as "Name" or "Name:value", space-separated.
std::string VCodes(const std::string& source, CZiboParser& parser)
{
    CSource compiled;
    // A failed compile returns its error text behind "ERROR ", so a test can compare either
    // outcome as one string.
    if (!compiled.CompileText("test.zib", source, parser))
        return "ERROR " + compiled.GetErrorText();
    // A source that parses to nothing, such as the empty source in LexerFailureMessage, has no
    // translation unit and gives the empty string.
    if (!compiled.GetTranslationUnit()) return "";
    CVCodeList codes;
    EXPECT_TRUE(compiled.GetTranslationUnit()->EmitVCode(codes));
    std::string text;
    for (size_t i = 0; i < codes.GetCount(); ++i) {
        if (!text.empty()) text += ' ';
        text += codes.Get(i).GetName();
        // A code with an empty value prints only its name, as "CompoundStatementBegin" does. Any
        // other code prints "Name:value", as "Identifier:f" does.
        if (!codes.Get(i).GetValue().empty()) text += ":" + codes.Get(i).GetValue();
    }
    return text;
}

std::string VCodes(const std::string& source)
{
    CZiboParser parser;
    return VCodes(source, parser);
}

// An expression statement's codes in postfix form: names, literal texts and operators.
std::string Postfix(const std::string& expression)
{
    std::string all = VCodes("f(){" + expression + ";}");
    // Any compile error collapses to the single word "ERROR", which RejectedExpressions and the
    // nesting tests rely on.
    if (all.rfind("ERROR", 0) == 0) return "ERROR";
    size_t begin = all.find("ExpressionBegin ");
    size_t end = all.find(" ExpressionEnd");
    // 16 is the length of "ExpressionBegin " including its blank. So inner starts at the
    // expression's first code and stops before " ExpressionEnd".
    std::string inner = all.substr(begin + 16, end - begin - 16);
    std::string result;
    size_t start = 0;
    // Using <= lets an empty inner string still produce one empty code. The last code has no blank
    // after it, so a missing blank is taken as the end of inner.
    while (start <= inner.size()) {
        size_t space = inner.find(' ', start);
        if (space == std::string::npos) space = inner.size();
        std::string code = inner.substr(start, space - start);
        size_t colon = code.find(':');
        std::string value = colon == std::string::npos ? "" : code.substr(colon + 1);
        std::string name = code.substr(0, colon);
        if (!result.empty()) result += ' ';
        // Unary codes get a "u" before their operator and calls print as "call", so "-a * b"
        // becomes "a u- b *". Any other code prints its value alone: an identifier's name, a
        // literal's text or a binary operator.
        if (name == "UnaryOperation") {
            result += "u" + value;
        } else if (name == "CallFunction") {
            result += "call";
        } else if (name == "SystemCallFunction") {
            result += "@" + value;
        } else {
            result += value;
        }
        start = space + 1;
    }
    return result;
}

TEST(ZiboParserTest, FunctionDefinitions)
{
    // A function with no return type and one declared void give the same codes. A type name the
    // parser does not know becomes UnknownVCode, and any parameter makes the parse fail.
    const std::string voidBody =
        "FunctionDefinitionBegin BuiltinType:void Identifier:f CompoundStatementBegin "
        "CompoundStatementEnd FunctionDefinitionEnd";
    EXPECT_EQ(VCodes("f(){}"), voidBody);
    EXPECT_EQ(VCodes("void f(){}"), voidBody);
    EXPECT_EQ(VCodes("int g(){}"),
              "FunctionDefinitionBegin BuiltinType:int Identifier:g CompoundStatementBegin "
              "CompoundStatementEnd FunctionDefinitionEnd");
    EXPECT_EQ(VCodes("f(x){}"), "ERROR " + Format(kParseFailed, 0));
    EXPECT_EQ(VCodes("f(int x){}"), "ERROR " + Format(kParseFailed, 0));
    EXPECT_EQ(VCodes("Thing f(){}"),
              "FunctionDefinitionBegin UnknownVCode Identifier:f CompoundStatementBegin "
              "CompoundStatementEnd FunctionDefinitionEnd");
}

TEST(ZiboParserTest, GlobalAndClassDeclarations)
{
    EXPECT_EQ(VCodes("int a, b;"),
              "GlobalObjectDeclarationBegin BuiltinType:int InitDeclaratorListBegin "
              "InitDeclaratorBegin DeclaratorBegin Identifier:a DeclaratorEnd InitDeclaratorEnd "
              "InitDeclaratorBegin DeclaratorBegin Identifier:b DeclaratorEnd InitDeclaratorEnd "
              "InitDeclaratorListEnd GlobalObjectDeclarationEnd");
    // The first 42 characters are exactly the first two codes, so only the unknown type code after
    // the declaration start is checked.
    EXPECT_EQ(VCodes("ref int r;").substr(0, 42), "GlobalObjectDeclarationBegin UnknownVCode ");
    EXPECT_EQ(VCodes("class Foo {};"), "UnknownVCode");
    EXPECT_EQ(VCodes("int a;\nint b = 1;"), "ERROR " + Format(kParseFailed, 1));
    EXPECT_EQ(VCodes("int x;\nint y;\nclass Foo { int a; };"), "ERROR " + Format(kParseFailed, 2));
    EXPECT_EQ(VCodes("int a b;"), "ERROR " + Format(kParseFailed, 0));
    EXPECT_EQ(VCodes("int a"), "ERROR " + Format(kParseFailed, 0));
}

TEST(ZiboParserTest, SyntaxErrorLineCountsFromOne)
{
    // The line is that of the last token before the declaration that failed.
    EXPECT_EQ(VCodes("f(){}\n\n\ng(){ a = ; }"), "ERROR " + Format(kParseFailed, 1));
    EXPECT_EQ(VCodes("int a;\n\nint b;\n\n\ng(){ + }"), "ERROR " + Format(kParseFailed, 3));
    EXPECT_EQ(VCodes("g(){ + }"), "ERROR " + Format(kParseFailed, 0));
}

TEST(ZiboParserTest, Precedence)
{
    struct SCase {
        const char* expression;
        const char* postfix;
    };
    // Assignments and compound assignments group right to left, so "a = b = c" gives "a b c = =".
    // The other binary operators group left to right, so "a + b * c - d" gives "a b c * + d -".
    // System call arguments are emitted in order before the call.
    const SCase cases[] = {
        {"a = b = c", "a b c = ="},
        {"a == b < c", "a b c < =="},
        {"a < b == c", "a b < c =="},
        {"a == b != c", "a b == c !="},
        {"a || b && c", "a b c && ||"},
        {"a | b ^ c & d", "a b c d & ^ |"},
        {"a & b == c", "a b c == &"},
        {"a < b << c", "a b c << <"},
        {"a << b + c", "a b c + <<"},
        {"a + b * c - d", "a b c * + d -"},
        {"a * b / c % d", "a b * c / d %"},
        {"-a * b", "a u- b *"},
        {"- -a", "a u- u-"},
        {"+a", "a u+"},
        {"(a = b) == c", "a b = c =="},
        {"a += b -= c", "a b c -= +="},
        {"a <<= b", "a b <<="},
        {"f()", "f call"},
        {"@Talk(\"x\", 1.5, -2)", "x 1.5 2 u- @Talk"},
        {"@WaitTalk()", "@WaitTalk"},
        {"x = @GetRandF() < 0.5", "x @GetRandF 0.5 < ="},
    };
    for (const SCase& c : cases) EXPECT_EQ(Postfix(c.expression), c.postfix) << c.expression;
}

TEST(ZiboParserTest, RejectedExpressions)
{
    // A comma expression, an assignment inside an argument list, tokens no rule accepts, and
    // the forms that would build nothing ("?:", "++", "--", "." and "[" after a primary).
    const char* const rejected[] = {
        "a, b", "@Talk(a = b)", "!a",  "~a", "a :: b", "a ? b : c", "a++",       "++a",
        "--a",  "a--",          "a.b", "a.", "a[1]",   "'c'",       "a <-1",     "a === b",
        "$a",   "a <=> b",      "#",   "(a", "@(1)",   "@Talk",     "@Talk(1,)", "()",
    };
    for (const char* expression : rejected) EXPECT_EQ(Postfix(expression), "ERROR") << expression;
}

TEST(ZiboParserTest, CallNodeKeepsItsArguments)
{
    CZiboParser parser;
    CSource source;
    // Script functions take no arguments, so the check emission refuses the call.
    EXPECT_FALSE(source.CompileText("t.zib", "f(){ g(1, x); }", parser));
    EXPECT_EQ(source.GetErrorText(), Format(kCallWithArguments, "g") + kEmitVCodeFailed);
    ASSERT_TRUE(source.GetTranslationUnit());
    // The symbol tree stays available after the failed emission. The path runs from the first
    // declaration through its function body and first statement to that statement's expression
    // tree.
    const auto& function =
        source.GetTranslationUnit()->GetDeclarations()[0]->GetFunctionDefinition();
    const auto& statement = function->GetBody()->GetStatementList()->GetStatements()[0];
    const auto* expression =
        dynamic_cast<const CSymbolExpressionStatement*>(statement->GetStatement().Get());
    ASSERT_NE(expression, nullptr);
    const auto* call =
        dynamic_cast<const CSymbolCallFunction*>(expression->GetExpression()->GetTree().Get());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetArguments().GetCount(), 2u);
}

TEST(ZiboParserTest, Statements)
{
    // Every case is the only content of a function body, so only the statement list codes differ
    // between cases.
    const std::string prefix =
        "FunctionDefinitionBegin BuiltinType:void Identifier:f CompoundStatementBegin "
        "StatementListBegin ";
    const std::string suffix = " StatementListEnd CompoundStatementEnd FunctionDefinitionEnd";
    struct SCase {
        const char* body;
        const char* codes;
    };
    const SCase cases[] = {
        {";", "StatementBegin ExpressionEmptyStatement StatementEnd"},
        {"{}", "StatementBegin CompoundStatementBegin CompoundStatementEnd StatementEnd"},
        {"return;", "StatementBegin ReturnStatementBegin ReturnStatementEnd StatementEnd"},
        // After a value the ";" is an empty statement of its own.
        {"return 1;",
         "StatementBegin ReturnStatementBegin ExpressionBegin IntegerLiteral:1 ExpressionEnd "
         "ReturnStatementEnd StatementEnd StatementBegin ExpressionEmptyStatement StatementEnd"},
        {"return 1",
         "StatementBegin ReturnStatementBegin ExpressionBegin IntegerLiteral:1 ExpressionEnd "
         "ReturnStatementEnd StatementEnd"},
        {"break;", "StatementBegin BreakStatementBegin BreakStatementEnd StatementEnd"},
        {"continue 2",
         "StatementBegin ContinueStatementBegin ConstantExpressionBegin ExpressionBegin "
         "IntegerLiteral:2 ExpressionEnd ConstantExpressionEnd ContinueStatementEnd StatementEnd"},
        {"while (a) ;",
         "StatementBegin WhileStatementBegin ExpressionBegin Identifier:a ExpressionEnd "
         "StatementBegin ExpressionEmptyStatement StatementEnd WhileStatementEnd StatementEnd"},
        {"for (;;) ;",
         "StatementBegin ForStatementBegin ForStatementInitializeExpressionBegin "
         "ForStatementInitializeExpressionEnd ForStatementTestExpressionBegin "
         "ForStatementTestExpressionEnd ForStatementIncrementExpressionBegin "
         "ForStatementIncrementExpressionEnd StatementBegin ExpressionEmptyStatement StatementEnd "
         "ForStatementEnd StatementEnd"},
        {"switch (a) { case 1: default: }",
         "StatementBegin SwitchStatementBegin ExpressionBegin Identifier:a ExpressionEnd "
         "StatementBegin CompoundStatementBegin StatementListBegin StatementBegin "
         "CaseStatementBegin ConstantExpressionBegin ExpressionBegin IntegerLiteral:1 "
         "ExpressionEnd ConstantExpressionEnd CaseStatementEnd StatementEnd StatementBegin "
         "DefaultStatement StatementEnd StatementListEnd CompoundStatementEnd StatementEnd "
         "SwitchStatementEnd StatementEnd"},
        {"int a, b;",
         "StatementBegin ObjectDeclarationBegin BuiltinType:int InitDeclaratorListBegin "
         "InitDeclaratorBegin DeclaratorBegin Identifier:a DeclaratorEnd InitDeclaratorEnd "
         "InitDeclaratorBegin DeclaratorBegin Identifier:b DeclaratorEnd InitDeclaratorEnd "
         "InitDeclaratorListEnd ObjectDeclarationEnd StatementEnd"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(VCodes(std::string("f(){") + c.body + "}"), prefix + c.codes + suffix) << c.body;
    }
    // "return 1;" ends the then-statement, so the ";" stands between it and "else".
    EXPECT_EQ(VCodes("f(){ if (a) return 1; else return 0; }"), "ERROR " + Format(kParseFailed, 0));
    // Without the ";" the parse gets past the else, so only the absence of an error is checked.
    EXPECT_NE(VCodes("f(){ if (a) return 1 else return 0; }").substr(0, 5), "ERROR");
    // A local declaration, like a global one, takes no initializer.
    EXPECT_EQ(VCodes("f(){ int a = 1; }"), "ERROR " + Format(kParseFailed, 0));
}

TEST(ZiboParserTest, IfLabelsAreNumberedInPairsAcrossFiles)
{
    CZiboParser parser;
    // Each if takes two label numbers from the parser's counter: the even one for the else jump
    // and the odd one for the finish. So the outer if gets 0 and 1, and the inner if gets 2 and 3.
    std::string first = VCodes("f(){ if (a) { if (b) ; } else ; }", parser);
    EXPECT_NE(first.find("IfZeroToElse:0"), std::string::npos) << first;
    EXPECT_NE(first.find("IfZeroToFinish:3"), std::string::npos) << first;
    EXPECT_NE(first.find("IfFinish:3 IfStatementEnd:3"), std::string::npos) << first;
    EXPECT_NE(first.find("IfFinish:1 ElseStatementBegin:0"), std::string::npos) << first;
    EXPECT_NE(first.find("ElseStatementEnd IfStatementEnd:1"), std::string::npos) << first;
    EXPECT_EQ(parser.GetNextLabelNumber(), 4);
    // The same parser compiles a second source, so its one if gets 4 and 5 and the counter moves
    // on to 6.
    std::string second = VCodes("g(){ if (c) ; }", parser);
    EXPECT_NE(second.find("IfZeroToFinish:5"), std::string::npos) << second;
    EXPECT_EQ(parser.GetNextLabelNumber(), 6);
}

TEST(ZiboParserTest, DeepNestingIsASyntaxErrorNotACrash)
{
    // Parentheses, unary minus, chained comparisons, assignments, blocks and if statements nested
    // 5000 deep must each end in a syntax error. Only the outcome is checked.
    std::string parentheses = std::string(5000, '(') + "a" + std::string(5000, ')');
    EXPECT_EQ(Postfix(parentheses), "ERROR");
    std::string minus;
    for (int i = 0; i < 5000; ++i) minus += "- ";
    EXPECT_EQ(Postfix(minus + "a"), "ERROR");
    std::string chain = "a";
    for (int i = 0; i < 5000; ++i) chain += " == a";
    EXPECT_EQ(Postfix(chain), "ERROR");
    std::string assignments = "a";
    for (int i = 0; i < 5000; ++i) assignments += " = a";
    EXPECT_EQ(Postfix(assignments), "ERROR");
    std::string blocks = "f()" + std::string(5000, '{') + std::string(5000, '}');
    EXPECT_EQ(VCodes(blocks), "ERROR " + Format(kParseFailed, 0));
    std::string ifs = "f(){";
    for (int i = 0; i < 5000; ++i) ifs += "if(a)";
    EXPECT_EQ(VCodes(ifs + ";}"), "ERROR " + Format(kParseFailed, 0));
    // Moderate nesting is fine.
    EXPECT_EQ(Postfix(std::string(50, '(') + "a" + std::string(50, ')')), "a");
}

TEST(ZiboParserTest, DuplicateNamesInOneFile)
{
    CZiboParser parser;
    CSource source;
    // One CSource and one parser are reused for all three compiles. Each check reads the error
    // text of the compile just made.
    EXPECT_FALSE(source.CompileText("t.zib", "int a; float a;", parser));
    EXPECT_EQ(source.GetErrorText(), kCollectGlobalObjectsFailed);
    EXPECT_FALSE(source.CompileText("t.zib", "f(){} int f(){}", parser));
    EXPECT_EQ(source.GetErrorText(), kCollectFunctionsFailed);
    // Globals and functions have separate name spaces.
    EXPECT_TRUE(source.CompileText("t.zib", "int f; f(){}", parser));
}

TEST(ZiboParserTest, MessagesGoToTheTraceOutputInUtf8)
{
    CZiboParser parser;
    CSource source;
    // gtest captures standard error around the compile. The expected bytes are compared whole, so
    // any change to the message text, its conversion or its line number means updating them.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(source.CompileText("t.zib", "int a;\nint b = 1;", parser));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9\xE3\x81\xAE\xE6\xA7\x8B\xE6\x96\x87"
              "\xE8\xA7\xA3\xE6\x9E\x90\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97"
              "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F 1\xE8\xA1\x8C\xE7\x9B\xAE\n");
}

TEST(ZiboParserTest, LexerFailureMessage)
{
    CZiboParser parser;
    CSource source;
    // An unterminated string makes the lexer fail, which is reported as kLexFailed. An empty
    // source compiles without error but yields no translation unit.
    EXPECT_FALSE(source.CompileText("t.zib", "f(){ \"open }", parser));
    EXPECT_EQ(source.GetErrorText(), kLexFailed);
    EXPECT_TRUE(source.CompileText("t.zib", "", parser));
    EXPECT_FALSE(source.GetTranslationUnit());
}

}  // namespace
}  // namespace zibocompiler
