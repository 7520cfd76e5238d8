#pragma once
// Judgements on a screenshot of the client area, with failure messages that
// say which pixel is wrong.

#include "image.h"

#include <gtest/gtest.h>

// Every pixel of area shows colour.
testing::AssertionResult isFilledWith(const e2e::Image& screen, const e2e::Rect& area, e2e::Rgb colour);

// Area holds at least minimum pixels of dark text (each channel at most 0x60)
// on the light window background.
testing::AssertionResult hasDarkText(const e2e::Image& screen, const e2e::Rect& area, int minimum);
