// What the machine hands a system call to: the runtime that performs the calls on the scene,
// the speech engines and the script's sentence.
#pragma once

#include "zibocode/SystemFunction.h"

namespace zibovm {

class CZiboVM;

enum class ESystemCallResult {
    Completed,  // the arguments were popped and exactly one result pushed
    Pending,    // the machine stays stopped at the call; the host completes it later
    Failed,     // the call cannot be performed; the script stops
};

class ISystemCallHost {
public:
    virtual ~ISystemCallHost() = default;

    // Called while the machine stands on a system call with its arguments on the value stack
    // (the last argument on top). For Completed the host has popped the arguments with
    // CZiboVM::PopInt, PopFloat or PopString as the function's table entry says, and pushed
    // one result; the machine then goes on. For Pending it may do the same later, from any
    // thread that owns the machine by then, and call CZiboVM::CompleteSystemCall.
    virtual ESystemCallResult OnSystemCall(CZiboVM& vm,
                                           const zibocode::SSystemFunction& function) = 0;
};

}  // namespace zibovm
