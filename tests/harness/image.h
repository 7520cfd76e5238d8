#pragma once
// Screen pixels as the tests compare them: 8-bit RGB, rectangles and images.

#include <cstdint>
#include <ostream>
#include <vector>

namespace e2e {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// As #RRGGBB, so that a failed comparison reads like the colour tables.
std::ostream& operator<<(std::ostream& out, Rgb colour);

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& rect);

class Image {
public:
    Image() = default;
    Image(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pixels(static_cast<std::size_t>(width * height))
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // x and y within the image; unchecked.
    Rgb at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, Rgb colour) { m_pixels[index(x, y)] = colour; }

    friend bool operator==(const Image&, const Image&) = default;

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * m_width + x); }

    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_pixels;
};

}
