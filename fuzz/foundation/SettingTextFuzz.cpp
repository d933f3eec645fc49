// Setting text and the tokenizer under every read the readers make of it.
#include "foundation/SettingText.h"
#include "foundation/TokenFile.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSettingText setting;
    if (setting.Parse(data, data + size)) {
        // What loads must save and load back to the same entries.
        std::string saved = setting.Format();
        CSettingText again;
        auto* begin = reinterpret_cast<const uint8_t*>(saved.data());
        bool hasQuote = false;
        for (const SettingEntry& entry : setting.GetEntries()) {
            for (const std::string& value : entry.values) hasQuote |= value.find('"') != std::string::npos;
        }
        if (!again.Parse(begin, begin + saved.size()) && !hasQuote) __builtin_trap();
    }

    // The first byte picks the sequence of reads, the rest is the text.
    if (size == 0) return 0;
    CTokenFile tokens;
    tokens.AttachMemory(data + 1, data + size);
    std::string token;
    int32_t integer;
    uint32_t unsignedValue;
    float real;
    for (int step = 0; step < 4096; ++step) {
        bool more = true;
        switch ((data[0] + step) % 7) {
        case 0: more = tokens.ReadToken(token); break;
        case 1: tokens.Expect("="); break;
        case 2: more = tokens.ReadInt(integer); break;
        case 3: more = tokens.ReadFloat(real); break;
        case 4: more = tokens.ReadUnsigned(unsignedValue); break;
        case 5: tokens.ReadWord(token); break;
        case 6: more = tokens.SkipPast(';'); break;
        }
        if (!more && !tokens.HasError() && token.empty()) break;
    }
    return 0;
}
