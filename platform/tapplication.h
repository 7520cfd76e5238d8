#pragma once
// The one application object: its title and icon, the message loop, the error
// box for anything that escapes an event handler, and an orderly end on
// closing, on SIGTERM, SIGINT and SIGHUP.

#include <QApplication>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QSocketNotifier;
class TForm;

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

namespace detail {
// Qt keeps a reference to argc for the application's lifetime; it must live
// in a base that is constructed before QApplication.
struct TApplicationArguments {
    explicit TApplicationArguments(const char* ExecutablePath);
    std::string Path;
    int Argc = 1;
    char* Argv[2] = {nullptr, nullptr};
};
}

class TApplication : private detail::TApplicationArguments, public QApplication {
public:
    // Only the executable's path reaches Qt: no command-line option has any effect.
    explicit TApplication(const char* ExecutablePath);
    ~TApplication() override;

    const std::string& Title() const { return FTitle; }
    TForm* MainForm() const { return FMainForm; }
    // The first form registered becomes the main window; closing it ends the program.
    void RegisterForm(TForm* Form);
    void UnregisterForm(TForm* Form);

    // Shows the main window, runs the message loop until it is closed; always 0.
    int Run();
    void Terminate();

    // The error box, over the window of Where (the main window if none); that
    // window is disabled while the box is open.
    void ShowException(std::string_view Message, QObject* Where = nullptr);

    // Reads the decimal separator from the user's regional settings again.
    void RefreshRegionalSettings();

    // Called when a form has painted for the first time.
    void FormPainted(TForm* Form);

private:
    std::string FTitle;
    TForm* FMainForm = nullptr;
    QSocketNotifier* FSignalNotifier = nullptr;
    bool FIconLoaded = false;
};

extern TApplication* Application;

// The scale factor the desktop asked of Qt (QT_SCALE_FACTOR), which windows
// take as screen resolution; 1 if none.
double DesktopScaleFactor() noexcept;

// Calls an event handler, if there is one; an exception that escapes it is
// shown in the application's error box.
void CallHandler(const TNotifyEvent& Handler, TObject* Sender);
