#include "applicationicon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The window's icon is the installed icon's small pictures, pixel for pixel,
// alpha included.
TEST(ApplicationIcon, IsTheInstalledIconsSmallPicturesPixelForPixel)
{
    const QIcon Icon = ApplicationIcon();
    EXPECT_EQ(Icon.availableSizes().size(), 4);
    for (const int Size : {16, 24, 32, 48}) {
        SCOPED_TRACE(Size);
        const QImage Picture(QStringLiteral(BIO_ICON_DIR "/" BIO_APP_ID "-%1.png").arg(Size));
        ASSERT_FALSE(Picture.isNull());
        // Both premultiplied, as every pixmap is kept.
        const auto Premultiplied = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(Icon.pixmap(Size).toImage().convertToFormat(Premultiplied), Picture.convertToFormat(Premultiplied));
    }
}

}
