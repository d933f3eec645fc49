// The texts the script compiler and machine write to the trace output, in code page 932, and
// the one helper that both traces a message and keeps it in the error text of its reporter.
#pragma once

#include <string>

namespace zibocode {

// "ソースの字句解析に失敗しました\n"
inline constexpr char kLexFailed[] =
    "\203\\\201["
    "\203X\202\314\216\232\213\345\211\360\220\315\202\311\216\270\224s\202\265\202\334\202\265\202"
    "\275\n";
// "ソースの構文解析に失敗しました %d行目\n"
inline constexpr char kParseFailed[] =
    "\203\\\201["
    "\203X\202\314\215\\\225\266\211\360\220\315\202\311\216\270\224s\202\265\202\334\202\265\202"
    "\275 %d\215s\226\332\n";
// "グローバルオブジェクト宣言の回収に失敗しました\n"
inline constexpr char kCollectGlobalObjectsFailed[] =
    "\203O\203\215\201["
    "\203o\203\213\203I\203u\203W\203F\203N\203g\220\351\214\276\202\314\211\361\216\373\202\311"
    "\216\270\224s\202\265\202\334\202\265\202\275\n";
// "関数定義の回収に失敗しました\n"
inline constexpr char kCollectFunctionsFailed[] =
    "\212\326\220\224\222\350\213`"
    "\202\314\211\361\216\373\202\311\216\270\224s\202\265\202\334\202\265\202\275\n";
// "仮想コードの生成に失敗しました\n"
inline constexpr char kEmitVCodeFailed[] =
    "\211\274\221z\203R\201["
    "\203h\202\314\220\266\220\254\202\311\216\270\224s\202\265\202\334\202\265\202\275\n";
// "関数ブロックのコンパイルに失敗しました\n"
inline constexpr char kFunctionBlockFailed[] =
    "\212\326\220\224\203u\203\215\203b\203N\202\314\203R\203\223\203p\203C\203\213\202\311\216\270"
    "\224s\202\265\202\334\202\265\202\275\n";
// "未定義の文【 %s 】が現れました\n"
inline constexpr char kUndefinedStatement[] =
    "\226\242\222\350\213`\202\314\225\266\201y %s "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "未定義の式【 %s 】が現れました\n"
inline constexpr char kUndefinedExpression[] =
    "\226\242\222\350\213`\202\314\216\256\201y %s "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "未定義のローカルオブジェクト【 %s 】が現れました\n"
inline constexpr char kUndefinedLocalObject[] =
    "\226\242\222\350\213`\202\314\203\215\201[\203J\203\213\203I\203u\203W\203F\203N\203g\201y %s "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "未実装のUnaryOperation【 %s 】が現れました\n"
inline constexpr char kUnimplementedUnary[] =
    "\226\242\216\300\221\225\202\314UnaryOperation\201y %s "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "未実装のBinaryOperation【 %s 】が現れました\n"
inline constexpr char kUnimplementedBinary[] =
    "\226\242\216\300\221\225\202\314BinaryOperation\201y %s "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "未実装コード %s\n"
inline constexpr char kUnimplementedCode[] = "\226\242\216\300\221\225\203R\201[\203h %s\n";
// "Code %d LabelNumber %d のアドレスが存在しません\n"
inline constexpr char kMissingLabel[] =
    "Code %d LabelNumber %d "
    "\202\314\203A\203h\203\214\203X\202\252\221\266\215\335\202\265\202\334\202\271\202\361\n";
// "関数コードの生成に失敗しました\n"
inline constexpr char kFunctionCodeFailed[] =
    "\212\326\220\224\203R\201["
    "\203h\202\314\220\266\220\254\202\311\216\270\224s\202\265\202\334\202\265\202\275\n";
// "関数のコンパイルに失敗しました\n"
inline constexpr char kFunctionCompileFailed[] =
    "\212\326\220\224\202\314\203R\203\223\203p\203C\203\213\202\311\216\270\224s\202\265\202\334"
    "\202\265\202\275\n";
// "バイナリコードの作成に失敗しました\n"
inline constexpr char kBinaryCodeFailed[] =
    "\203o\203C\203i\203\212\203R\201["
    "\203h\202\314\215\354\220\254\202\311\216\270\224s\202\265\202\334\202\265\202\275\n";
// "関数【 %s 】の呼び出しに引数は渡せません\n"
inline constexpr char kCallWithArguments[] =
    "\212\326\220\224\201y %s "
    "\201z\202\314\214\304\202\321\217o\202\265\202\311\210\370\220\224\202\315\223n\202\271\202"
    "\334\202\271\202\361\n";
// "関数でない【 %s 】は呼び出せません\n"
inline constexpr char kCalleeNotFunction[] =
    "\212\326\220\224\202\305\202\310\202\242\201y %s "
    "\201z\202\315\214\304\202\321\217o\202\271\202\334\202\271\202\361\n";
// "関数名でないものは呼び出せません\n"
inline constexpr char kCalleeNotName[] =
    "\212\326\220\224\226\274\202\305\202\310\202\242\202\340\202\314\202\315\214\304\202\321\217o"
    "\202\271\202\334\202\271\202\361\n";
// "整数リテラル【 %s 】が32ビットに収まりません\n"
inline constexpr char kIntegerTooLarge[] =
    "\220\256\220\224\203\212\203e\203\211\203\213\201y %s "
    "\201z\202\25232\203r\203b\203g\202\311\216\373\202\334\202\350\202\334\202\271\202\361\n";
// "Popエラー\n"
inline constexpr char kPopError[] = "Pop\203G\203\211\201[\n";
// "未定義のBCode【 %d 】が現れました\n"
inline constexpr char kUndefinedBCode[] =
    "\226\242\222\350\213`\202\314BCode\201y %d "
    "\201z\202\252\214\273\202\352\202\334\202\265\202\275\n";
// "関数呼び出しの深さが%dを超えました\n"
inline constexpr char kCallTooDeep[] =
    "\212\326\220\224\214\304\202\321\217o\202\265\202\314\220[\202\263\202\252%"
    "d\202\360\222\264\202\246\202\334\202\265\202\275\n";
// "システム関数を呼ばずに%dステップを超えました\n"
inline constexpr char kTooManySteps[] =
    "\203V\203X\203e\203\200\212\326\220\224\202\360\214\304\202\316\202\270\202\311%"
    "d\203X\203e\203b\203v\202\360\222\264\202\246\202\334\202\265\202\275\n";
// "値スタックの大きさが%dを超えました\n"
inline constexpr char kStackOverflow[] =
    "\222l\203X\203^\203b\203N\202\314\221\345\202\253\202\263\202\252%"
    "d\202\360\222\264\202\246\202\334\202\265\202\275\n";

// Formats like printf into a 16 KiB buffer, writes the line to the trace output and appends it
// to `errorText`.
void AppendMessage(std::string& errorText, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace zibocode
