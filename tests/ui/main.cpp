#include "biorhythm.h"
#include "datetime.h"
#include "qtmessages.h"
#include "regional.h"
#include "runtimedirectory.h"
#include "startenvironment.h"
#include "tapplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int Argc, char** Argv)
{
    testing::InitGoogleTest(&Argc, Argv);
    // Window tests never need a display, test discovery included.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the program prepares it: the window scales itself, nothing waits on
    // a bus, and Qt makes no runtime directory.
    WatchQtMessages();
    PrepareEnvironment();
    TApplication App(Argv[0]);
    DisplayOpened();
    GiveBackTheTemporaryDirectory();
    // As the program sets the calculation up.
    SetupNumericEnvironment();
    SetDecimalSeparator(LocaleDecimalSeparator());
    return RUN_ALL_TESTS();
}
