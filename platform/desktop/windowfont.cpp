// The window's font faces, read from the packaged font files, and the fontconfig rule.

#include "windowfont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <string>

#include <fontconfig/fontconfig.h>

namespace {

constexpr const char* BitmapSansSerif = BIO_FONT_DIR "/ms_sans_serif.ttf";
constexpr const char* ScalableSansSerif = BIO_FONT_DIR "/tahoma.ttf";

// Qt draws a face that fontconfig marks unsmoothed, as it marks every
// bitmap-only one, through its one-bit glyph path, which garbles text on
// 16-bit screens. A bitmap's pixels are all fully set or clear, so the grey
// path draws the same pixels, and draws them right at every depth; on the
// common 24-bit screen the one-bit path draws them right too, for less, and
// a press's texts are drawn through it there.
void DrawThroughGreyPath(const char* Path)
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (Screen && (Screen->depth() == 24 || Screen->depth() == 32))
        return;
    const std::string Rule = std::string("<fontconfig><match target=\"font\"><test name=\"file\"><string>") + Path
        + "</string></test><edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit></match></fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(Rule.c_str()), FcFalse);
}

QString ApplicationFontFamily(const char* Path)
{
    const int Id = QFontDatabase::addApplicationFont(QString::fromLatin1(Path));
    return Id < 0 ? QString() : QFontDatabase::applicationFontFamilies(Id).value(0);
}

}

QFont WindowFont(const QString& Family, int Height, qreal DevicePixelRatio)
{
    const int Pixels = Height < 0 ? -Height : Height;
    QFont Font;
    // The window's texts are Cyrillic and Latin, whose letters stand as the
    // font's table gives them: shaping them through OpenType finds nothing to
    // change and costs most of a press. Scripts that need shaping still get it.
    Font.setStyleStrategy(QFont::PreferNoShaping);
    if (Family == QLatin1String("MS Sans Serif")) {
        static const QString Bitmap = [] {
            DrawThroughGreyPath(BitmapSansSerif);
            return ApplicationFontFamily(BitmapSansSerif);
        }();
        if (Pixels == 11 && DevicePixelRatio == 1 && !Bitmap.isEmpty()) {
            Font.setFamily(Bitmap);
            Font.setPixelSize(13);
            return Font;
        }
        // Read only where it is drawn: a scalable face costs start-up time.
        static const QString Scalable = ApplicationFontFamily(ScalableSansSerif);
        Font.setFamily(Scalable.isEmpty() ? QStringLiteral("sans-serif") : Scalable);
    } else {
        Font.setFamily(Family);
    }
    Font.setPixelSize(Pixels);
    return Font;
}

