// The binary image reader driven by its own input: every read must stay inside the bytes.
#include "foundation/FileImageAnalyser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fileimage::CFileImageAnalyser reader(data, size);
    std::string text;
    uint8_t opcode = 0;
    // Each loop takes one opcode byte and ends when no byte is left for the next one.
    while (reader.ReadByte(opcode)) {
        size_t before = reader.GetPosition();
        bool read = true;
        // The low three bits pick the read and the high five bits give a length from 0 to 31. For
        // example, 45 gives 45 % 8 = 5, a fixed string of 45 >> 3 = 5 bytes.
        switch (opcode % 8) {
        case 0: { uint8_t b; read = reader.ReadByte(b); break; }
        case 1: { uint16_t v; read = reader.ReadUInt16(v); break; }
        case 2: { int32_t v; read = reader.ReadInt32(v); break; }
        case 3: { float v; read = reader.ReadFloat(v); break; }
        case 4: read = reader.ReadString(text); break;
        case 5: read = reader.ReadFixedString(opcode >> 3, text); break;
        case 6: read = reader.Skip(opcode >> 3); break;
        case 7: { bool v; read = reader.ReadBool(v); break; }
        }
        // The rule checked here is that a failed read leaves the position where it was.
        if (!read && reader.GetPosition() != before) __builtin_trap();
    }
    return 0;
}
