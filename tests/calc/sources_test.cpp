/*
 * Reads the .h and .cpp files directly in CALC_SOURCE_DIR, not those in subdirectories, and fails
 * on each line that includes a header whose name starts with Q.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The calculation must build without any toolkit.
TEST(CalcSources, IncludeNoToolkitHeader)
{
    int Files = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(CALC_SOURCE_DIR)) {
        const auto Extension = Entry.path().extension();
        if (Extension != ".h" && Extension != ".cpp")
            continue;
        ++Files;
        std::ifstream File(Entry.path());
        std::string Line;
        while (std::getline(File, Line)) {
            EXPECT_EQ(Line.find("#include <Q"), std::string::npos) << Entry.path() << ": " << Line;
            EXPECT_EQ(Line.find("#include \"Q"), std::string::npos) << Entry.path() << ": " << Line;
        }
    }
    // Without this, a directory holding no matching file would pass with nothing checked.
    EXPECT_GT(Files, 0) << "no sources found in " << CALC_SOURCE_DIR;
}
