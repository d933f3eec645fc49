/*
 * Pop copies the innermost frame out before removing it from the vector.
 */
#include "zibovm/VMFunctionStack.h"

namespace zibovm {

CVMFunction CVMFunctionStack::Pop()
{
    CVMFunction function = m_functions.back();
    m_functions.pop_back();
    return function;
}

}  // namespace zibovm
