#pragma once
// A window built from a declarative description: one row per control, in
// creation order. Controls never move when the window is resized; scroll bars
// appear when the client area is smaller than the visible controls. What
// desktops do to a window is answered apart: its frame and a maximise in
// framewatch.h, its font in windowfont.h, its first activation in
// firstactivation.h.

#include "datetime.h"
#include "tapplication.h"

#include <QScrollArea>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TFirstActivation;
class TFrameWatch;
class TImage;

enum TControlClass { ccLabel, ccImage, ccDateTimePicker, ccButton };

struct TControlDescription {
    std::string_view Name;
    TControlClass Class;
    int Left;
    int Top;
    int Width;
    int Height;
    std::string_view Caption;
    bool Visible;
    int TabOrder;              // -1: never takes the focus
    std::string_view OnClick;  // name of the handler, empty for none
    std::uint32_t Picture = 0; // images: the colour of the solid picture, 0xRRGGBB
    TDateTime Date = 0;        // date pickers: the value with its time of day
    bool ParseInput = false;   // date pickers: free text may be typed
};

struct TFormDescription {
    std::string_view Name;
    std::string_view Caption;
    int Left;
    int Top;
    int Width;   // outer size, frame included
    int Height;
    std::string_view FontName;
    int FontHeight;     // negative: character height in pixels at PixelsPerInch
    int PixelsPerInch;
    int TextHeight;     // height of "0" in the font at PixelsPerInch
    std::string_view OnActivate;
    std::span<const TControlDescription> Controls;
};

struct TEventBinding {
    std::string_view Name;
    TNotifyEvent Handler;
};

class TForm : public QScrollArea {
public:
    // ScreenPixelsPerInch: the resolution to scale to. The form looks its
    // controls up by the description's own names, unowned: the description
    // must outlive the form (it is a constant of the program).
    TForm(const TFormDescription& Description, std::vector<TEventBinding> Events,
          int ScreenPixelsPerInch = CurrentPixelsPerInch());
    ~TForm() override;

    // The primary screen's resolution in the window's pixels, the scale
    // factors asked of Qt included.
    static int CurrentPixelsPerInch();

    // A control by its name: a widget, or an image that the client area paints.
    QObject* FindComponent(std::string_view Name) const;
    // Shows or hides the control of that name, whichever its kind.
    void SetControlVisible(std::string_view Name, bool Visible);

    template <class T>
    T* Component(std::string_view Name) const
    {
        T* Control = dynamic_cast<T*>(FindComponent(Name));
        if (!Control)
            throw std::logic_error("no control " + std::string(Name) + " of the expected class");
        return Control;
    }

    QWidget* ClientArea() const { return FClient; }

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ConfigureWindow(const TFormDescription& Description);
    void ConfigureClientArea(const QFont& Font);
    // Each control as built, of one of two kinds: an image, which the client
    // area paints, or a widget of its own.
    struct TComponent {
        std::string_view Name;
        QObject* Object;
        TImage* Image;
        QWidget* Widget;
        void SetVisible(bool Visible) const;
    };
    void PlaceControl(const TComponent& Component, const QRect& Bounds, bool Visible);
    void ConfigureControl(QObject* Control, const TControlDescription& Row) const;
    void SetTabOrder(std::span<const TControlDescription> Controls);
    TNotifyEvent FindHandler(std::string_view Name) const;
    void UpdateExtent();

    QWidget* FClient;
    std::unique_ptr<TFrameWatch> FFrameWatch;
    std::unique_ptr<TFirstActivation> FFirstActivation;
    std::vector<TComponent> FComponents;
    std::vector<TEventBinding> FEvents;
};
