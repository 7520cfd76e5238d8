#pragma once
// Text as the window's bitmap font draws it at 96 dpi, to compare with the
// screen: the expected result texts are written down as text, and the
// screen shows pixels.

#include "image.h"

#include <string_view>
#include <vector>

// The dark pixels of area's text, from the corner of its ink on: the same
// for the same text in the same font wherever it stands.
std::vector<bool> inkPattern(const e2e::Image& image, const e2e::Rect& area);

// Text (UTF-8) drawn in MS Sans Serif, 11-pixel characters, black on white.
e2e::Image drawnText(std::string_view text);
