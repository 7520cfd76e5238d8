#include "programtexts.h"

#include <gtest/gtest.h>

#include <string>

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase)
{
    struct Case {
        const char* Path;
        const char* Title;
    };
    const Case Cases[] = {
        {"/usr/local/bin/biorhythms", "biorhythms"}, // the first character keeps its case
        {"ABC.EXE", "Abc"},
        {"/opt/MY.TOOL.EXE", "My"},        // everything from the first dot on goes
        {"/home/u/.hidden", ""},           // a leading dot leaves nothing
        {"/home/my.dir/PROG", "Prog"},     // dots in folders do not count
        {"aBC", "abc"},
        {"/x/Программа", "Программа"},     // non-ASCII letters are left as they are
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ApplicationTitle(C.Path), C.Title) << C.Path;
}

TEST(ErrorBoxText, GetsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    struct Case {
        const char* Message;
        const char* Text;
    };
    const Case Cases[] = {
        {"'abc' is not a valid date and time", "'abc' is not a valid date and time."},
        {"Done.", "Done."},      // no second full stop
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"trailing ", "trailing "},
        {"", ""},
        {"x-", "x-"},            // '-' sorts before '.'
        {"x/", "x/."},           // '/' sorts after it
        {"9", "9."},
        {"дата", "дата."},       // a non-ASCII letter ends it too
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ErrorBoxText(C.Message), C.Text) << C.Message;
}
