#include "applicationicon.h"

QIcon ApplicationIcon()
{
    QIcon Icon;
    // Desktops show a window's icon small; the larger pictures are for menus
    // and software centres, which take them from the icon theme.
    for (const int Size : {16, 24, 32, 48})
        Icon.addFile(QStringLiteral(":/icons/%1.png").arg(Size), QSize(Size, Size));
    return Icon;
}
