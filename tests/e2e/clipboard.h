#pragma once
// The clipboard of a private X server holding a text, as a program it was
// copied from holds it.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The clipboard (or the selection that the middle button pastes, "primary")
// holding text, kept by xclip as by a program it was copied from.
class Clipboard {
public:
    Clipboard(const std::string& display, const std::string& text, const std::string& selection = "clipboard")
    {
        const std::filesystem::path file = m_directory.path() / "text";
        std::ofstream(file, std::ios::binary) << text;
        const std::optional<std::string> xclip = e2e::findOnPath("xclip");
        if (!xclip)
            throw std::runtime_error("xclip is not on PATH: install the Debian package xclip");
        m_xclip.emplace(*xclip, std::vector<std::string>{"DISPLAY=" + display, e2e::pathVariable()},
                        std::vector<std::string>{"-quiet", "-selection", selection, "-i", file.string()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_xclip->output().find("Waiting for selection requests") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || m_xclip->waitForExit(std::chrono::milliseconds(0)))
                throw std::runtime_error("xclip did not take the clipboard: " + m_xclip->output());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // It says so just before its request reaches the server.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

private:
    e2e::TemporaryDirectory m_directory;
    std::optional<e2e::ChildProcess> m_xclip;
};

