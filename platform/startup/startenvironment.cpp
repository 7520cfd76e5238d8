// The environment prepared for Qt, in one step and one order.

#include "startenvironment.h"

#include "givenvariable.h"
#include "qtscaling.h"
#include "runtimedirectory.h"
#include "sessionbus.h"
#include "startfailure.h"

#include <cstdlib>
#include <string>

void PrepareEnvironment()
{
    if (!GivenVariable("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", GivenVariable("DISPLAY") ? "xcb" : "wayland", 1);
    TakeQtScaling();
    // Read before the runtime directory may leave the environment.
    const std::string Bus = SessionBusAddress();
    KeepQtFromMakingARuntimeDirectory();
    if (Bus == "disabled:")
        return;
    const std::string Silent = Bus.empty() ? std::string() : SilentBus(Bus);
    if (!Silent.empty())
        Tell(Silent + " does not answer: the program runs without it, and without a screen reader");
    if (Bus.empty() || !Silent.empty()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        ::unsetenv("AT_SPI_BUS_ADDRESS");
    }
}
