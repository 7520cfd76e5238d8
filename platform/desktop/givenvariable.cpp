// A variable of the environment as Qt and D-Bus read it.

#include "givenvariable.h"

#include <cstdlib>

const char* GivenVariable(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? Value : nullptr;
}
