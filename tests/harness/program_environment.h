#pragma once
// The environment that every program under test is started with, and nothing
// else of the test's own: what the program reads there is what the test set.

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Environment {
    std::string display{};          // DISPLAY; unset when empty
    std::string locale{};           // LANG; unset when empty
    std::filesystem::path home{};   // HOME; unset when empty
    std::string bus{};              // DBUS_SESSION_BUS_ADDRESS; unset when empty
    std::vector<std::string> more{}; // NAME=value, after the rest
};

// "PATH=..." as the test has it, so that a child finds the same tools.
std::string pathVariable();

// The variables of environment, PATH, and TZ when the test has one: a test
// that reads "today" reads it in the program's time zone.
std::vector<std::string> programEnvironment(const Environment& environment);

}
