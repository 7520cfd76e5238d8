#include "tapplication.h"

#include <gtest/gtest.h>

int main(int Argc, char** Argv)
{
    testing::InitGoogleTest(&Argc, Argv);
    TApplication App(Argv[0]);
    return RUN_ALL_TESTS();
}
