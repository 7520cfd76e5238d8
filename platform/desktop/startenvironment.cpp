// The environment prepared for Qt, in one step and one order.

#include "startenvironment.h"

#include "qtscaling.h"
#include "runtimedirectory.h"
#include "sessionbus.h"

#include <cstdlib>

namespace {

void ChooseWindowSystem()
{
    if (!GivenVariable("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", GivenVariable("DISPLAY") ? "xcb" : "wayland", 1);
}

}

const char* GivenVariable(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? Value : nullptr;
}

void PrepareEnvironment()
{
    ChooseWindowSystem();
    TakeQtScaling();
    UseSessionBusOnlyIfItAnswers();
    KeepQtFromMakingARuntimeDirectory();
}
