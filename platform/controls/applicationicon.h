#pragma once
// The program's own icon for its windows, from the pictures built into it.

#include <QIcon>

// The small sizes, read as PNG without loading any image plugin.
QIcon ApplicationIcon();
