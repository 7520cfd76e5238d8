// The refusal of a screen of too few colours.

#include "screendepth.h"

#include "startfailure.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>

void RefuseShallowScreen()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (Screen && Screen->depth() < 16)
        Fail("the screen has " + std::to_string(Screen->depth()) + "-bit colour; the window needs at least 16 bits");
}
