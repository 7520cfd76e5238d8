// The refusal on a screen of too few colours: the message drawn one bit deep
// in a plain X window that the server draws itself.

#include "depthrefusal.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Draws the message and a button with Qt into an image in memory, cuts that to one bit a pixel,
// and sends the bits to the X server over an xcb connection opened just for this window. The
// picture is made once, before the window, and sent again at each exposure, since nothing else
// repaints it. The button is only part of the picture: clicks are compared with a rectangle
// computed from the same constants. The call blocks in its own event loop until it is dismissed or
// the connection fails.
constexpr int Margin = 16;
constexpr int TextWidth = 360;
constexpr QSize ButtonSize{75, 25};

// The window's picture: the message and an "OK" button, one bit a pixel.
QImage RefusalPicture(int Depth)
{
    const QString Text = QString::fromUtf8("Экран настроен на %1-битный цвет, а окну программы нужно не меньше "
                                           "16 бит. Выберите в настройках экрана глубину цвета 16 или 24 бита и "
                                           "запустите программу снова.")
                             .arg(Depth);
    QFont Font = QGuiApplication::font();
    // Smoothed glyph edges would be grey, and the cut to two colours in Bitmap would turn them
    // ragged.
    Font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics Metrics(Font);
    // The height of 10000 only leaves room for wrapping; the rectangle returned has the height
    // that the text really takes.
    const QRect TextArea = Metrics.boundingRect(QRect(0, 0, TextWidth, 10000), Qt::TextWordWrap, Text);
    // Three margins: above the text, between text and button, and below the button. The width is
    // 360 + 32 = 392; a text 80 high gives 80 + 25 + 48 = 153.
    QImage Picture(TextWidth + 2 * Margin, TextArea.height() + ButtonSize.height() + 3 * Margin,
                   QImage::Format_RGB32);
    Picture.fill(Qt::white);
    QPainter Painter(&Picture);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(QRect(Margin, Margin, TextWidth, TextArea.height()), Qt::TextWordWrap, Text);
    const QRect Button(QPoint((Picture.width() - ButtonSize.width()) / 2, Picture.height() - Margin - ButtonSize.height()),
                       ButtonSize);
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle, so it is
    // shrunk to keep the outline within 75 by 25.
    Painter.drawRect(Button.adjusted(0, 0, -1, -1));
    Painter.drawText(Button, Qt::AlignCenter, QStringLiteral("OK"));
    return Picture;
}

// Picture as an X bitmap, rows padded as the server wants them; a set bit is
// a dark pixel, drawn in the foreground.
std::vector<std::uint8_t> Bitmap(const QImage& Picture, const xcb_setup_t* Setup)
{
    const int Pad = Setup->bitmap_format_scanline_pad;
    // Rounded up to whole pad units, then turned into bytes: 392 pixels with a pad of 32 make 13
    // units, 416 bits, 52 bytes.
    const int Stride = (Picture.width() + Pad - 1) / Pad * Pad / 8;
    const bool LeastFirst = Setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<std::uint8_t> Bits(static_cast<std::size_t>(Stride) * Picture.height());
    for (int Y = 0; Y < Picture.height(); ++Y) {
        for (int X = 0; X < Picture.width(); ++X) {
            // The server's bit order picks the end of the byte to count from: pixel 10 is in byte
            // 1, as 0x04 with the least significant bit first, otherwise 0x20.
            if (qGray(Picture.pixel(X, Y)) < 128)
                Bits[static_cast<std::size_t>(Y * Stride + X / 8)] |= LeastFirst ? 1u << (X % 8) : 0x80u >> (X % 8);
        }
    }
    return Bits;
}

// Waits for the server's reply, creating the atom if it does not exist yet; a failed request gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* Connection, std::string_view Name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Reply(
        xcb_intern_atom_reply(Connection,
                              xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(Name.size()), Name.data()),
                              nullptr),
        &std::free);
    return Reply ? Reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Length counts items of Format bits, not bytes: a single 32-bit value has length 1.
void SetProperty(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Property, xcb_atom_t Type,
                 std::uint8_t Format, std::uint32_t Length, const void* Data)
{
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window, Property, Type, Format, Length, Data);
}

}

void ShowScreenDepthRefusal(const std::string& Title, int Depth)
{
    int ScreenNumber = 0;
    xcb_connection_t* Connection = xcb_connect(nullptr, &ScreenNumber);
    if (xcb_connection_has_error(Connection)) {
        // Even a failed xcb_connect returns an object that has to be released.
        xcb_disconnect(Connection);
        return;
    }
    const xcb_setup_t* Setup = xcb_get_setup(Connection);
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(Setup);
    for (int I = 0; I < ScreenNumber && Screens.rem > 1; ++I)
        xcb_screen_next(&Screens);
    const xcb_screen_t* Screen = Screens.data;

    const QImage Picture = RefusalPicture(Depth);
    const std::vector<std::uint8_t> Bits = Bitmap(Picture, Setup);
    const auto Width = static_cast<std::uint16_t>(Picture.width());
    const auto Height = static_cast<std::uint16_t>(Picture.height());

    const xcb_window_t Window = xcb_generate_id(Connection);
    // The values must follow the order of the mask bits: background pixel first, then event mask.
    const std::uint32_t Values[] = {Screen->white_pixel,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Window, Screen->root,
                      static_cast<std::int16_t>((Screen->width_in_pixels - Width) / 2),
                      static_cast<std::int16_t>((Screen->height_in_pixels - Height) / 2), Width, Height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      Values);
    const xcb_atom_t Utf8 = Atom(Connection, "UTF8_STRING");
    SetProperty(Connection, Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(Title.size()),
                Title.data());
    SetProperty(Connection, Window, Atom(Connection, "_NET_WM_NAME"), Utf8, 8,
                static_cast<std::uint32_t>(Title.size()), Title.data());
    // WM_CLASS holds two strings, instance and class, each ended by a zero byte that counts in the
    // length.
    const std::string Class = Title + '\0' + Title + '\0';
    SetProperty(Connection, Window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(Class.size()),
                Class.data());
    const auto Pid = static_cast<std::uint32_t>(::getpid());
    SetProperty(Connection, Window, Atom(Connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &Pid);
    const xcb_atom_t Dialog = Atom(Connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    SetProperty(Connection, Window, Atom(Connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &Dialog);
    const xcb_atom_t Protocols = Atom(Connection, "WM_PROTOCOLS");
    const xcb_atom_t Delete = Atom(Connection, "WM_DELETE_WINDOW");
    // Announces that closing arrives as a message, which the loop below handles; otherwise a
    // window manager may simply cut the connection.
    SetProperty(Connection, Window, Protocols, XCB_ATOM_ATOM, 32, 1, &Delete);

    const xcb_gcontext_t Context = xcb_generate_id(Connection);
    const std::uint32_t Colours[] = {Screen->black_pixel, Screen->white_pixel};
    xcb_create_gc(Connection, Context, Window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, Colours);
    xcb_map_window(Connection, Window);
    // xcb buffers requests, and waiting for events does not send them.
    xcb_flush(Connection);

    // Must match the button drawn in RefusalPicture, or clicks would miss the visible one.
    const QRect Button((Width - ButtonSize.width()) / 2, Height - Margin - ButtonSize.height(), ButtonSize.width(),
                       ButtonSize.height());
    bool Done = false;
    while (!Done) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Event(xcb_wait_for_event(Connection),
                                                                              &std::free);
        if (!Event)
            break;
        // The top bit marks events sent by another client, as the close message is; masked off, so
        // both forms reach the same case.
        switch (Event->response_type & 0x7F) {
        case XCB_EXPOSE:
            xcb_put_image(Connection, XCB_IMAGE_FORMAT_XY_BITMAP, Window, Context, Width, Height, 0, 0, 0, 1,
                          static_cast<std::uint32_t>(Bits.size()), Bits.data());
            xcb_flush(Connection);
            break;
        case XCB_KEY_PRESS:
            Done = true;
            break;
        case XCB_BUTTON_RELEASE: {
            const auto* Release = reinterpret_cast<const xcb_button_release_event_t*>(Event.get());
            Done = Release->detail == 1 && Button.contains(Release->event_x, Release->event_y);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* Message = reinterpret_cast<const xcb_client_message_event_t*>(Event.get());
            Done = Message->type == Protocols && Message->data.data32[0] == Delete;
            break;
        }
        default:
            break;
        }
    }
    // The server frees the window and the graphics context with the connection.
    xcb_disconnect(Connection);
}
