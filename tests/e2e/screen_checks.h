#pragma once
// Judgements on a screenshot of the client area, with failure messages that
// say which pixel is wrong.

#include "image.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

// Whether a pixel belongs to dark text: each channel at most 0x60.
bool isDark(e2e::Rgb colour);

// The smallest rectangle that holds every dark pixel of area.
e2e::Rect inkOf(const e2e::Image& screen, const e2e::Rect& area);

// Every pixel of area shows colour.
testing::AssertionResult isFilledWith(const e2e::Image& screen, const e2e::Rect& area, e2e::Rgb colour);

// Every bar segment lit in its own colour or showing background, as shown
// (the names of the lit ones) says.
void expectSegments(const e2e::Image& screen, e2e::Rgb background, const std::set<std::string_view>& shown);

// Area holds at least minimum pixels of dark text on the light window background.
testing::AssertionResult hasDarkText(const e2e::Image& screen, const e2e::Rect& area, int minimum);
