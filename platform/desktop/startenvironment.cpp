// The environment prepared for Qt, in one step and one order.

#include "startenvironment.h"

#include "givenvariable.h"
#include "qtscaling.h"
#include "runtimedirectory.h"
#include "sessionbus.h"

#include <cstdlib>
#include <string>

namespace {

void ChooseWindowSystem()
{
    if (!GivenVariable("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", GivenVariable("DISPLAY") ? "xcb" : "wayland", 1);
}

}

void PrepareEnvironment()
{
    ChooseWindowSystem();
    TakeQtScaling();
    // Read before the runtime directory may leave the environment.
    const std::string Bus = SessionBusAddress();
    KeepQtFromMakingARuntimeDirectory();
    if (SessionBusToDisable(Bus)) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        ::unsetenv("AT_SPI_BUS_ADDRESS");
    }
}
