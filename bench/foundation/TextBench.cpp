// Throughput of the text layer: tokenizing setting text and converting PMX-style UTF-16 names.
#include "foundation/SettingText.h"
#include "foundation/TextConvert.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds 2000 lines, each with a key, a quoted number, a decimal and a trailing comment. A fresh
// CSettingText per iteration keeps parse state from carrying over.
void BM_ParseSettingText(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "Key" + std::to_string(i) + " = \"" + std::to_string(i * 3) + "\", 1.25; // note\n";
    }
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(text.data());
    for (auto _ : state) {
        CSettingText setting;
        benchmark::DoNotOptimize(setting.Parse(begin, begin + text.size()));
    }
    // Throughput counts the input bytes of each parse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSettingText);

// Six bytes appended 64 times give 384 bytes of input per conversion, which is the figure behind
// the bytes per second.
void BM_Utf16ToCp932Japanese(benchmark::State& state)
{
    // "左腕捩" repeated, as bone names of a model are.
    const uint8_t name[] = {0xE6, 0x5D, 0x55, 0x81, 0x69, 0x63};
    std::string utf16;
    for (int i = 0; i < 64; ++i) utf16.append(reinterpret_cast<const char*>(name), sizeof name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Utf16LeToCp932(
            reinterpret_cast<const uint8_t*>(utf16.data()), utf16.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf16.size()));
}
BENCHMARK(BM_Utf16ToCp932Japanese);

}  // namespace
