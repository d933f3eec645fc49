/*
 * Pop moves the top value out before shrinking, so its string is moved rather than copied.
 */
#include "zibovm/VMStack.h"

namespace zibovm {

CVMStackObject CVMStack::Pop()
{
    CVMStackObject object = std::move(m_objects.back());
    m_objects.pop_back();
    return object;
}

}  // namespace zibovm
