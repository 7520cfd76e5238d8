// The environment prepared for Qt, in one step and one order.

#include "startenvironment.h"

#include "qtscaling.h"
#include "runtimedirectory.h"
#include "sessionbus.h"
#include "startahead.h"

#include <cstdlib>
#include <string>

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
    // Read before the runtime directory may leave the environment.
    const std::string Bus = SessionBusAddress();
    KeepQtFromMakingARuntimeDirectory();
    // While the bus is asked; no variable changes until the fonts are read.
    TFontsAhead Fonts;
    const bool DisableBus = SessionBusToDisable(Bus);
    LoadWindowSystemLibraries();
    Fonts.Wait();
    if (DisableBus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
