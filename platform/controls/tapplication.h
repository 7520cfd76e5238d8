#pragma once
// The one application object: its title and icon, the message loop, the error
// box for anything that escapes an event handler, and the end on closing.

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

namespace detail {
// Qt keeps a reference to argc for the application's lifetime; it must live
// in a base that is constructed before QApplication.
struct TApplicationArguments {
    explicit TApplicationArguments(const char* ProgramName);
    std::string Name;
    int Argc = 1;
    char* Argv[2] = {nullptr, nullptr};
};
}

class TApplication : private detail::TApplicationArguments, public QApplication {
public:
    // ProgramName: the name the program was started under, the command line's
    // first word. Only that reaches Qt: no command-line option has any effect.
    // The title comes from the executable's own file, whatever its name.
    // The process environment is prepared before (startenvironment.h).
    explicit TApplication(const char* ProgramName);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return FTitle; }
    QWidget* MainForm() const { return FMainForm; }
    // The first form registered becomes the main window; closing it ends the program.
    void RegisterForm(QWidget* Form);

    // Shows the main window, runs the message loop until it is closed; always 0.
    int Run();
    void Terminate();

    // The error box, over the window of Where (the main window if none),
    // opened once the event being delivered is done; that window's contents
    // are disabled from the call until the box is closed.
    void ShowException(std::string_view Message, QObject* Where = nullptr);

    // Called whenever the user's regional settings change.
    void SetOnSettingsChanged(TNotifyEvent Handler) { FOnSettingsChanged = std::move(Handler); }
    void SettingsChanged();

private:
    std::string FTitle;
    QPointer<QWidget> FMainForm;
    TNotifyEvent FOnSettingsChanged;
};

extern TApplication* Application;

// Calls an event handler, if there is one; an exception that escapes it is
// shown in the application's error box. Controls run the handlers of their
// own events through it too: a control only throws, and never opens a box.
void CallHandler(const TNotifyEvent& Handler, TObject* Sender);
