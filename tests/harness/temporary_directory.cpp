/*
 * Ties a uniquely named directory to an object's lifetime.
 */
#include "temporary_directory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace e2e {

TemporaryDirectory::TemporaryDirectory()
{
    std::string name = (std::filesystem::temp_directory_path() / "e2e-XXXXXX").string();
    // mkdtemp replaces the X's inside name itself, so m_path is taken only afterwards.
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot create a temporary directory");
    m_path = name;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
