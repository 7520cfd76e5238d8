#pragma once
// Qt and D-Bus take a variable set to the empty string for one not set; so
// does the program wherever it reads the environment.

#include <cstdlib>

// Name's value where it is set and not empty; nullptr otherwise.
inline const char* GivenVariable(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? Value : nullptr;
}
