// The window icon, read from the pictures built into the program.

#include "applicationicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ApplicationIcon()
{
    QIcon Icon;
    // Desktops show a window's icon small; the larger pictures are for menus
    // and software centres, which take them from the icon theme.
    for (const int Size : {16, 24, 32, 48}) {
        // Named as PNG and never probed: a reader that guessed the format
        // would load every image plugin first.
        QImageReader Reader(QStringLiteral(":/icons/%1.png").arg(Size), "png");
        Reader.setAutoDetectImageFormat(false);
        const QImage Picture = Reader.read();
        if (!Picture.isNull())
            Icon.addPixmap(QPixmap::fromImage(Picture));
    }
    return Icon;
}
