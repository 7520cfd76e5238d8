/*
 * Sends mouse and keyboard input by running xdotool as a child process: click and typeText build
 * its arguments, runXdotool waits for it and throws on failure.
 */
#include "xdotool.h"

#include "child_process.h"
#include "program_environment.h"

#include <stdexcept>
#include <sys/wait.h>

namespace e2e {

void runXdotool(const std::string& display, const std::vector<std::string>& arguments)
{
    const std::optional<std::string> xdotool = findOnPath("xdotool");
    if (!xdotool)
        throw std::runtime_error("xdotool is not on PATH (Debian package xdotool)");
    // Text to type is UTF-8: xdotool reads it under its locale.
    ChildProcess process(*xdotool, {"DISPLAY=" + display, pathVariable(), "LC_CTYPE=C.UTF-8"}, arguments);
    const std::optional<int> status = process.waitForExit(std::chrono::seconds(10));
    std::string command = "xdotool";
    for (const std::string& argument : arguments)
        command += " " + argument;
    if (!status)
        throw std::runtime_error(command + " did not finish within 10 s");
    // WEXITSTATUS has meaning only after a normal exit, so death by a signal is tested first.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error(command + " failed, " + describeWaitStatus(*status) + ": " + process.output());
}

void click(const std::string& display, int x, int y, int button)
{
    // Chained in one run, so the pointer has moved before the button is pressed.
    runXdotool(display, {"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void typeText(const std::string& display, const std::string& text)
{
    // The -- ends the options, so text such as "-5" is typed, not parsed.
    runXdotool(display, {"type", "--", text});
}

}
