// Every Japanese text that the program's sources show to the user must have a line in the
// Japanese language file, or it would stay Japanese in every language. SourceTextScanner.h
// says which literals count as shown.
#include "SourceTextScanner.h"

#include "language/LanguageTranslator.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Scans one source under the name "sample.cpp" and turns each shown text back into UTF-8, so that
// the cases can be written in UTF-8.
std::vector<std::string> ShownTextsUtf8(const std::string& source)
{
    test::CSourceTextScanner scanner;
    scanner.AddFile("sample.cpp", source);
    std::vector<std::string> texts;
    for (const test::SShownText& shown : scanner.GetShownTexts()) {
        texts.push_back(text::Cp932ToUtf8(shown.text));
    }
    return texts;
}

TEST(SourceTextScannerTest, FindsTextsInDisplayCallsAndMarkedLines)
{
    struct SCase {
        const char* name;
        std::string source;
        std::vector<std::string> shown;
    };
    // Each case lists every text it expects to be shown. A literal counts inside any open display
    // call, however deep. A character literal holding a quote does not open a string, and a
    // constant or named array counts where a display call names it. A "shown" comment marks its
    // own line or, when it stands alone, the literals up to the next semicolon. An escaped line
    // feed splits a text, adjacent literals join, and an unclosed block comment hides the rest of
    // the file.
    const SCase cases[] = {
        {"direct and nested calls",
         "ShowNotification(Translate(\"カメラ移動モード\"));\n"
         "ShowError(Translate(text::Utf8ToCp932(\"モーション\")) + \"\\n\" + error);\n",
         {"カメラ移動モード", "モーション"}},
        {"traces, other calls and comments are not shown",
         "TraceLine(\"トレース\");\n// Translate(\"コメント\")\n/* ShowError(\"ブロック\") */\n"
         "Log('\"', \"ログ\");\n",
         {}},
        {"escaped code page 932 through a constant",
         // 起動 in code page 932, once in hex and once in octal escapes
         "constexpr char kStart[] = \"\\x8B\\x4E\\x93\\xAE\";\n"
         "const char* kOctal = \"\\213N\\223\\256\";\n"
         "void F() { ShowNotification(Translate(kStart)); Translate(kOctal); }\n",
         {"起動", "起動"}},
        {"a table named in a call, not the unnamed one",
         "const char* const kLabels[] = {\n  \"設定\",\n  \"その他\",\n};\n"
         "const char* kOther[] = {\"別\"};\nShowPage(kLabels, false);\n",
         {"設定", "その他"}},
        {"constant of another file is used when the file has none", "Translate(kElsewhere);\n", {}},
        {"line marker and standalone marker",
         "Add(\"終了\");  // shown\nAdd(\"隠す\");\n// shown in the dialog\n"
         "Fill({\"はい\",\n \"いいえ\"});\nAdd(\"後\");\n",
         {"終了", "はい", "いいえ"}},
        {"a word that only begins like the marker", "Add(\"終了\");  // showner\n", {}},
        {"line feeds split the text, adjacent pieces join",
         "ShowErrorBox(\"シーンファイル【 %s 】\\nの読み込みに失敗しました\", path);\n"
         "Translate(\"前の\" \"シーン\");\nTranslate(R\"(生\\n)\");\n",
         {"シーンファイル【 %s 】", "の読み込みに失敗しました", "前のシーン", "生\\n"}},
        {"unterminated literal and comment end at the line and the file",
         "1'000; Translate(\"未完\n/* Translate(\"閉じない\")",
         {"未完"}},
        {"slashes and quotes inside literals",
         "Translate(\"a//\\\"b\\\" 表示\");\n",
         {"a//\"b\" 表示"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Order is not checked, since the scanner reports texts in file and literal order rather
        // than in source order across calls.
        EXPECT_THAT(ShownTextsUtf8(c.source), ::testing::UnorderedElementsAreArray(c.shown));
    }
}

TEST(SourceTextScannerTest, ResolvesConstantsAcrossFiles)
{
    test::CSourceTextScanner scanner;
    // The constant is defined in one file and named in another, and the text is reported at its
    // definition. The trailing comment there is no marker, because it does not start with "shown".
    scanner.AddFile("Messages.h", "inline constexpr char kSaved[] = \"保存\";  // 保存\n");
    scanner.AddFile("Scene.cpp", "ShowNotification(Translate(kSaved));\n");
    std::vector<test::SShownText> texts = scanner.GetShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].file, "Messages.h");
    EXPECT_EQ(texts[0].line, 1);
    EXPECT_EQ(text::Cp932ToUtf8(texts[0].text), "保存");
}

bool IsSourceFile(const std::filesystem::path& path)
{
    // Files with any other extension are not scanned.
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.count(path.extension().string()) != 0;
}

TEST(SourceTextCoverageTest, EveryShownJapaneseTextHasALanguageLine)
{
    std::vector<std::string> japaneseLines;
    // The Japanese file is read from the program folder and passed in the path form that
    // ReadLanguageFile takes.
    const std::string languageFile =
        std::string(ORRIMO_PROGRAM_FOLDER) + "/SystemData/Language/Japanese.txt";
    ASSERT_TRUE(
        CLanguageTranslator::ReadLanguageFile(filesystem::FromOsPath(languageFile), japaneseLines));
    // A set, so that each shown text can be looked up by its exact bytes.
    const std::set<std::string> known(japaneseLines.begin(), japaneseLines.end());

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ORRIMO_SOURCE_FOLDER)) {
        if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
    }
    // Sorting fixes the order of the files, so their indexes, and with them the order of the
    // reported texts, are the same on every run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    test::CSourceTextScanner scanner;
    for (const std::filesystem::path& path : files) {
        // Binary mode keeps every byte, carriage returns included, and leaves them for the scanner
        // to handle.
        std::ifstream stream(path, std::ios::binary);
        std::stringstream source;
        source << stream.rdbuf();
        // The name relative to the source folder is what the failure message prints after "src/".
        scanner.AddFile(std::filesystem::relative(path, ORRIMO_SOURCE_FOLDER).string(),
                        source.str());
    }
    for (const test::SShownText& shown : scanner.GetShownTexts()) {
        // A text counts as covered only if some Japanese line equals it byte for byte.
        EXPECT_TRUE(known.count(shown.text) != 0)
            << "src/" << shown.file << ":" << shown.line << " shows \""
            << text::Cp932ToUtf8(shown.text)
            << "\", which data/Language/Japanese.txt lacks; add it there and its translations on "
               "the same line of English.txt and French.txt";
    }
}

}  // namespace
