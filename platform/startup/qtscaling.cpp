// Scaling asked of Qt, folded into the resolution the window scales itself to.

#include "qtscaling.h"

#include "scaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

double GlobalFactor = 1;
// Read once the screens are known: entries may name them.
std::string ScreenFactors;
bool UsePhysicalDpi = false;

// A variable's value, removed from the environment; empty if unset.
std::string Take(const char* Name)
{
    const char* Value = std::getenv(Name);
    std::string Taken = Value ? Value : "";
    ::unsetenv(Name);
    return Taken;
}

}

void TakeQtScaling()
{
    GlobalFactor = ScaleFactorValue(Take("QT_SCALE_FACTOR"));
    ScreenFactors = Take("QT_SCREEN_SCALE_FACTORS");
    // Qt honours the physical resolution only while its scaling is on, as it is unless turned off.
    const std::string Enabled = Take("QT_ENABLE_HIGHDPI_SCALING");
    UsePhysicalDpi = std::atoi(Take("QT_USE_PHYSICAL_DPI").c_str()) > 0
        && (Enabled.empty() || std::atoi(Enabled.c_str()) > 0);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
}

int ScreenPixelsPerInch(const QScreen* Screen)
{
    if (!Screen)
        return static_cast<int>(96 * GlobalFactor + 0.5);
    const double Base = UsePhysicalDpi ? Screen->physicalDotsPerInch() : Screen->logicalDotsPerInch();
    const auto Index = static_cast<std::size_t>(std::max<qsizetype>(QGuiApplication::screens().indexOf(Screen), 0));
    const double Factor = GlobalFactor * ScreenScaleFactor(ScreenFactors, Screen->name().toStdString(), Index);
    return static_cast<int>(Base * Factor + 0.5);
}
