// The window's name in the old WM_NAME property, written as compound text
// whatever the locale, for window managers that read no other.

#include "legacywindowname.h"

#include "x11connection.h"

#include <QVariant>
#include <QWindow>

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

namespace {

// Marks a window whose title changes are followed.
constexpr const char* Followed = "bioLegacyNameFollowed";

// The byte of a Cyrillic letter in ISO 8859-5, or 0.
unsigned char Iso8859Cyrillic(char32_t C)
{
    if (C >= 0x401 && C <= 0x40C)
        return static_cast<unsigned char>(C - 0x401 + 0xA1);
    if (C >= 0x40E && C <= 0x44F)
        return static_cast<unsigned char>(C - 0x40E + 0xAE);
    if (C >= 0x451 && C <= 0x45C)
        return static_cast<unsigned char>(C - 0x451 + 0xF1);
    if (C == 0x45E || C == 0x45F)
        return static_cast<unsigned char>(C - 0x45E + 0xFE);
    if (C == 0x2116)
        return 0xF0;
    return 0;
}

void SetLegacyName(QWindow* Window)
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return;
    static const xcb_atom_t CompoundTextAtom = [Connection] {
        const char Name[] = "COMPOUND_TEXT";
        xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, 0, sizeof Name - 1, Name), nullptr);
        const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(Reply);
        return Atom;
    }();
    if (CompoundTextAtom == XCB_ATOM_NONE)
        return;
    const std::string Text = CompoundText(Window->title());
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(Window->winId()),
                        XCB_ATOM_WM_NAME, CompoundTextAtom, 8, static_cast<uint32_t>(Text.size()), Text.data());
    xcb_flush(Connection);
}

}

std::string CompoundText(const QString& Title)
{
    static constexpr char Latin1[] = "\x1b-A";
    static constexpr char Cyrillic[] = "\x1b-L";
    std::string Text;
    std::string_view Right;
    for (const char32_t C : Title.toUcs4()) {
        const auto Select = [&](std::string_view Set) {
            if (Right != Set) {
                Text += Set;
                Right = Set;
            }
        };
        if ((C >= 0x20 && C < 0x7F) || C == '\t' || C == '\n') {
            Text += static_cast<char>(C);
        } else if (C >= 0xA0 && C <= 0xFF) {
            Select(Latin1);
            Text += static_cast<char>(C);
        } else if (const unsigned char Byte = Iso8859Cyrillic(C)) {
            Select(Cyrillic);
            Text += static_cast<char>(Byte);
        } else if (C >= 0xA0) {
            Text += "\x1b%G" + QString::fromUcs4(&C, 1).toStdString() + "\x1b%@";
        }
    }
    return Text;
}

bool TLegacyWindowNames::eventFilter(QObject* Watched, QEvent* Event)
{
    // Qt sets its own WM_NAME as it makes the native window, again just
    // after, and with every new title; this one follows as the window is
    // shown, before its window manager reads it, and after each new title.
    if (Event->type() == QEvent::Show && Watched->isWindowType()) {
        auto* Window = static_cast<QWindow*>(Watched);
        SetLegacyName(Window);
        if (!Window->property(Followed).toBool()) {
            Window->setProperty(Followed, true);
            connect(Window, &QWindow::windowTitleChanged, Window, [Window] { SetLegacyName(Window); });
        }
    }
    return QObject::eventFilter(Watched, Event);
}
