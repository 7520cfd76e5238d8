#pragma once
// The program's own icon for its windows, from the pictures built into it.

#include <QIcon>

// Names the pictures only: each size is read when the desktop first asks for it.
QIcon ApplicationIcon();
