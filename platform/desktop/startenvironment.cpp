// The environment prepared for Qt, in one step and one order.

#include "startenvironment.h"

#include "qtscaling.h"
#include "runtimedirectory.h"
#include "sessionbus.h"

#include <cstdlib>

namespace {

void ChooseWindowSystem()
{
    const char* Chosen = std::getenv("QT_QPA_PLATFORM");
    if (!Chosen || !*Chosen) {
        const char* X = std::getenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", X && *X ? "xcb" : "wayland", 1);
    }
}

}

void PrepareEnvironment()
{
    ChooseWindowSystem();
    TakeQtScaling();
    UseSessionBusOnlyIfItAnswers();
    KeepQtFromMakingARuntimeDirectory();
}
