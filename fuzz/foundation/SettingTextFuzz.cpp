// Setting text and the tokenizer under every read the readers make of it.
#include "foundation/SettingText.h"
#include "foundation/ShiftJis.h"
#include "foundation/TokenFile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Keys are written unquoted, so only identifier keys can be read back as they were.
bool IsIdentifier(const std::string& key)
{
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (sjis::IsLeadByte(c) && i + 1 < key.size()) {
            ++i;
            continue;
        }
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSettingText setting;
    if (setting.Parse(data, data + size)) {
        // What loads must save and load back to the same entries.
        std::string saved = setting.Format();
        CSettingText again;
        auto* begin = reinterpret_cast<const uint8_t*>(saved.data());
        bool canRoundTrip = true;
        for (const SettingEntry& entry : setting.GetEntries()) {
            canRoundTrip &= IsIdentifier(entry.key);
            for (const std::string& value : entry.values) canRoundTrip &= value.find('"') == std::string::npos;
        }
        if (canRoundTrip) {
            if (!again.Parse(begin, begin + saved.size())) __builtin_trap();
            if (again.GetEntries().size() != setting.GetEntries().size()) __builtin_trap();
            for (size_t i = 0; i < again.GetEntries().size(); ++i) {
                if (again.GetEntries()[i].key != setting.GetEntries()[i].key) __builtin_trap();
                if (again.GetEntries()[i].values != setting.GetEntries()[i].values) __builtin_trap();
            }
        }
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
