/*
 * Draws a string with Qt into a small image and turns the ink of an image area into a list of dark
 * and light pixels, so that two pieces of text can be compared. drawnText takes its font from
 * bitmapFamily, whose first call starts Qt and loads the font file; inkPattern needs neither.
 */
#include "drawn_text.h"

#include "screen_checks.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

// Qt draws text only once a GUI application exists; one off screen serves
// every test, never destroyed: Qt's own statics go at exit in an order of their own.
QString bitmapFamily()
{
    // QGuiApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 3;
    static char name[] = "drawn_text";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    [[maybe_unused]] static const QGuiApplication* const application = new QGuiApplication(argc, argv);
    // Runs once; after a throw the next call tries again.
    static const QString& family = *new QString([] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(BIO_FONT_DIR "/ms_sans_serif.ttf"));
        if (id < 0)
            throw std::runtime_error(BIO_FONT_DIR "/ms_sans_serif.ttf cannot be read: install fonts-wine");
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }());
    return family;
}

}

std::vector<bool> inkPattern(const e2e::Image& image, const e2e::Rect& area)
{
    const e2e::Rect ink = inkOf(image, area);
    std::vector<bool> dark;
    // Ink 3 wide and 2 high gives 8 entries; zero height gives none.
    for (int y = ink.y; y < ink.y + ink.height; ++y) {
        for (int x = ink.x; x < ink.x + ink.width; ++x)
            dark.push_back(isDark(image.at(x, y)));
        dark.push_back(false);   // a row's end, so that shapes of other widths differ
    }
    return dark;
}

e2e::Image drawnText(std::string_view text)
{
    QFont font(bitmapFamily());
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    // The size is passed because a string_view need not end in a null.
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QImage picture(400, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // 15 is the baseline, not the top; text past the 400 pixels is cut off.
        painter.drawText(2, 15, string);
    }
    e2e::Image image(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            image.set(x, y, {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                             static_cast<std::uint8_t>(qBlue(pixel))});
        }
    }
    return image;
}
