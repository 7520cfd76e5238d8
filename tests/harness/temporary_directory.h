#pragma once
// A fresh directory under the system's temporary directory, removed with its
// content when the object goes.

#include <filesystem>

namespace e2e {

class TemporaryDirectory {
public:
    // Throws std::runtime_error when it cannot be created.
    TemporaryDirectory();
    ~TemporaryDirectory();

    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}
