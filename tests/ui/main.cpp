#include "biorhythm.h"
#include "datetime.h"
#include "regional.h"
#include "startenvironment.h"
#include "tapplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int Argc, char** Argv)
{
    testing::InitGoogleTest(&Argc, Argv);
    // Window tests never need a display, test discovery included.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the program prepares it: the window scales itself, and nothing waits on a bus.
    PrepareEnvironment();
    TApplication App(Argv[0]);
    // As the program sets the calculation up.
    SetupNumericEnvironment();
    SetDecimalSeparator(LocaleDecimalSeparator());
    return RUN_ALL_TESTS();
}
