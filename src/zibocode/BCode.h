// One binary code of the script machine: an opcode and a 32-bit operand (an index, a value, a
// code address, or for a float push the bits of the float).
#pragma once

#include <cstdint>

namespace zibocode {

// The opcodes of the machine.
enum EBCodeOpcode : int32_t {
    kBCodeFunctionBegin = 0,
    kBCodeFunctionEnd = 1,
    kBCodeSystemCall = 2,
    kBCodeCallFunction = 3,
    kBCodePushGlobal = 4,
    kBCodeNothing = 5,
    kBCodePushString = 6,
    kBCodePushFunction = 7,
    kBCodeAssign = 8,
    kBCodePushInt = 9,
    kBCodePushFloat = 10,
    kBCodePop = 11,
    kBCodeNegate = 12,
    kBCodeEqual = 13,
    kBCodeNotEqual = 14,
    kBCodeLess = 15,
    kBCodeGreater = 16,
    kBCodeLessEqual = 17,
    kBCodeGreaterEqual = 18,
    kBCodeJumpIfFalse = 19,
    kBCodeJump = 20,
    kBCodeFinishLabel = 21,
    kBCodeElseLabel = 22,
    kBCodeReturn = 23,
};

class CBCode {
public:
    CBCode(int32_t opcode, int32_t operand) : m_opcode(opcode), m_operand(operand) {}

    int32_t GetOpcode() const { return m_opcode; }
    int32_t GetOperand() const { return m_operand; }
    void SetOperand(int32_t operand) { m_operand = operand; }

private:
    int32_t m_opcode;
    int32_t m_operand;
};

}  // namespace zibocode
