#pragma once
// UTF-8 read and written one code point at a time, strictly: overlong forms,
// encoded surrogates and values above U+10FFFF are no well-formed UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

struct TCodePoint {
    char32_t Value;
    std::size_t Length;   // bytes; 0 when the bytes at the position are no well-formed UTF-8
};

// The code point that starts at Pos (Pos < Text.size()).
constexpr TCodePoint DecodeUtf8At(std::string_view Text, std::size_t Pos) noexcept
{
    const auto Lead = static_cast<unsigned char>(Text[Pos]);
    if (Lead < 0x80)
        return {Lead, 1};
    std::size_t Length;
    char32_t Value;
    char32_t Least;
    if ((Lead & 0xE0) == 0xC0) {
        Length = 2, Value = Lead & 0x1F, Least = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Length = 3, Value = Lead & 0x0F, Least = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Length = 4, Value = Lead & 0x07, Least = 0x10000;
    } else {
        return {0, 0};
    }
    if (Text.size() - Pos < Length)
        return {0, 0};
    for (std::size_t I = 1; I < Length; ++I) {
        const auto Next = static_cast<unsigned char>(Text[Pos + I]);
        if ((Next & 0xC0) != 0x80)
            return {0, 0};
        Value = (Value << 6) | (Next & 0x3F);
    }
    if (Value < Least || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF))
        return {0, 0};
    return {Value, Length};
}

// Whether Text is exactly one well-formed code point.
constexpr bool IsOneUtf8Character(std::string_view Text) noexcept
{
    return !Text.empty() && DecodeUtf8At(Text, 0).Length == Text.size();
}

// C (at most U+10FFFF) appended to Text in UTF-8.
inline void AppendUtf8(std::string& Text, char32_t C)
{
    if (C < 0x80) {
        Text += static_cast<char>(C);
    } else if (C < 0x800) {
        Text += static_cast<char>(0xC0 | (C >> 6));
        Text += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Text += static_cast<char>(0xE0 | (C >> 12));
        Text += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Text += static_cast<char>(0xF0 | (C >> 18));
        Text += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Text += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// Text as code points, a byte that is no well-formed UTF-8 standing for itself as U+FFFD.
inline std::u32string DecodeUtf8(std::string_view Text)
{
    std::u32string Result;
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const TCodePoint C = DecodeUtf8At(Text, Pos);
        Result += C.Length == 0 ? U'\uFFFD' : C.Value;
        Pos += C.Length == 0 ? 1 : C.Length;
    }
    return Result;
}

inline std::string EncodeUtf8(std::u32string_view Text)
{
    std::string Result;
    for (const char32_t C : Text)
        AppendUtf8(Result, C);
    return Result;
}

// The ASCII letter C in lower case; any other byte as it is, so UTF-8 keeps its other characters.
constexpr char AsciiLower(char C) noexcept
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

constexpr bool IsAsciiLetter(char32_t C) noexcept
{
    return (C >= U'a' && C <= U'z') || (C >= U'A' && C <= U'Z');
}

constexpr bool IsAsciiDigit(char32_t C) noexcept
{
    return C >= U'0' && C <= U'9';
}
