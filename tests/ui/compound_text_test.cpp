#include "legacywindowname.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CompoundTextCase {
    const char* Title; // UTF-8
    std::string Expected;
};

// ESC - A and ESC - L give the right half to Latin-1 and to Cyrillic;
// ESC % G ... ESC % @ hold UTF-8 for the rest.
const CompoundTextCase Cases[] = {
    {"biorhythms", "biorhythms"},
    {"Расчитайте свои биоритмы",
     "\x1b-L\xc0\xd0\xe1\xe7\xd8\xe2\xd0\xd9\xe2\xd5 \xe1\xd2\xde\xd8 \xd1\xd8\xde\xe0\xd8\xe2\xdc\xeb"},
    {"Ёё №", "\x1b-L\xa1\xf1 \xf0"},
    // Each change of set is announced again.
    {"café Ёж é", "caf\x1b-A\xe9 \x1b-L\xa1\xd6 \x1b-A\xe9"},
    {"日本", "\x1b%G\xe6\x97\xa5\x1b%@\x1b%G\xe6\x9c\xac\x1b%@"},
    // Control characters other than tab and newline have no place in a name.
    {"a\x01" "b\tc", "ab\tc"},
};

TEST(CompoundText, EncodesEachCharacterInItsSet)
{
    for (const CompoundTextCase& Case : Cases)
        EXPECT_EQ(CompoundText(QString::fromUtf8(Case.Title)), Case.Expected) << Case.Title;
}

}
