#pragma once
// The window's font as the window was designed in it, rather than whatever a
// desktop substitutes for "MS Sans Serif": its faces come from the font files
// that the package depends on (BIO_FONT_DIR, where fonts-wine puts them). Qt
// garbles the bitmap face's text on 16-bit screens, drawing it through its
// one-bit glyph path; there a fontconfig rule sends it through the grey path.

#include <QFont>
#include <QString>

// The font of a window, Height negative: its character height in pixels;
// DevicePixelRatio: device pixels per window pixel on its screen.
// "MS Sans Serif" comes from its open bitmap version at the one height whose
// strike Qt can select, 11 pixel characters in a 13 pixel cell, when the
// window is drawn 1:1 in device pixels. At any other height, and where a
// bitmap would be scaled, it is drawn in the scalable face of the same design
// (Tahoma) at exactly the height asked for. Anything else, or missing font
// files, come from the system.
QFont WindowFont(const QString& Family, int Height, qreal DevicePixelRatio);
