/*
 * Builds a child's variables as NAME=value strings from the given settings, taking only PATH and
 * TZ from the current process.
 */
#include "program_environment.h"

#include <cstdlib>

namespace e2e {

std::string pathVariable()
{
    const char* path = std::getenv("PATH");
    return std::string("PATH=") + (path ? path : "");
}

std::vector<std::string> programEnvironment(const Environment& environment)
{
    std::vector<std::string> variables;
    // Leaves out empty values, so the variable is unset rather than empty. PATH bypasses this and
    // is present even when empty.
    const auto add = [&](const char* name, const std::string& value) {
        if (!value.empty())
            variables.push_back(name + ("=" + value));
    };
    add("DISPLAY", environment.display);
    add("LANG", environment.locale);
    add("HOME", environment.home.string());
    add("DBUS_SESSION_BUS_ADDRESS", environment.bus);
    variables.push_back(pathVariable());
    if (const char* zone = std::getenv("TZ"))
        add("TZ", zone);
    // Appended without a check for names already in the list.
    variables.insert(variables.end(), environment.more.begin(), environment.more.end());
    return variables;
}

}
