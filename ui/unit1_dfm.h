#pragma once
// The description of the main window: its settings and its controls.

#include "tform.h"

extern const TFormDescription Form1Description;
