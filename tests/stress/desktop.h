#pragma once
// A private X server managed by openbox.

#include "child_process.h"
#include "temporary_directory.h"
#include "virtual_display.h"

#include <string>

namespace stress {

// Xvfb with openbox (configured by an rc file next to these tests) running
// on it. Throws std::runtime_error when openbox does not take over the screen.
class ManagedDesktop {
public:
    explicit ManagedDesktop(const char* rcFile = BIO_OPENBOX_RC);

    const std::string& display() const { return m_display.name(); }

private:
    e2e::VirtualDisplay m_display;
    e2e::TemporaryDirectory m_home;
    e2e::ChildProcess m_openbox;
};

}
