#include "tapplication.h"

#include "biorhythm.h"
#include "datetime.h"
#include "regional.h"
#include "rules.h"
#include "tform.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char Byte = 1;
    [[maybe_unused]] const auto Written = ::write(SignalPipe[1], &Byte, 1);
}

// The icon of the application and its windows. Desktops show a window's icon
// small; a theme's largest pictures (up to 512 x 512) would only cost memory.
QIcon ApplicationIcon(const QStyle& Style)
{
    const QIcon Stock = QIcon::fromTheme(QStringLiteral("application-x-executable"),
                                         Style.standardIcon(QStyle::SP_FileIcon));
    QIcon Icon;
    for (const int Size : {16, 24, 32, 48})
        Icon.addPixmap(Stock.pixmap(Size));
    return Icon;
}

// Qt must not scale the window a second time: the window scales itself to the
// screen's resolution, and at 96 dpi pixels stay 1:1.
const char* PrepareQt(const char* Path)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    return Path;
}

}

detail::TApplicationArguments::TApplicationArguments(const char* ExecutablePath)
    : Path(PrepareQt(ExecutablePath))
{
    Argv[0] = Path.data();
}

TApplication::TApplication(const char* ExecutablePath)
    : detail::TApplicationArguments(ExecutablePath)
    , QApplication(Argc, Argv)
    , FTitle(ApplicationTitle(Path))
{
    Application = this;
    SetupNumericEnvironment();
    RefreshRegionalSettings();

    // The application name becomes the X11 class of the window, so the desktop
    // shows the title in its task list; the caption bar keeps the window's own text.
    setApplicationName(QString::fromStdString(FTitle));
    setQuitOnLastWindowClosed(false);
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) == 0) {
        FSignalNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
        connect(FSignalNotifier, &QSocketNotifier::activated, this, [this] {
            char Buffer[16];
            while (::read(SignalPipe[0], Buffer, sizeof Buffer) > 0) {
            }
            Terminate();
        });
        struct sigaction Action = {};
        Action.sa_handler = OnTerminationSignal;
        sigemptyset(&Action.sa_mask);
        Action.sa_flags = SA_RESTART;
        for (int Signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(Signal, &Action, nullptr);
    }
}

TApplication::~TApplication()
{
    struct sigaction Action = {};
    Action.sa_handler = SIG_DFL;
    for (int Signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(Signal, &Action, nullptr);
    delete FSignalNotifier;
    FSignalNotifier = nullptr;
    for (int& Fd : SignalPipe) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    if (Application == this)
        Application = nullptr;
}

void TApplication::RegisterForm(TForm* Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::UnregisterForm(TForm* Form)
{
    if (FMainForm == Form)
        FMainForm = nullptr;
}

int TApplication::Run()
{
    if (FMainForm) {
        FMainForm->show();
        FMainForm->activateWindow();
    }
    exec();
    return 0;
}

void TApplication::Terminate()
{
    // Leaves every running loop, an open error box's included.
    quit();
}

void CallHandler(const TNotifyEvent& Handler, TObject* Sender)
{
    if (!Handler)
        return;
    try {
        Handler(Sender);
    } catch (const std::exception& Error) {
        if (!Application)
            throw;
        Application->ShowException(Error.what(), Sender);
    }
}

void TApplication::ShowException(std::string_view Message, QObject* Where)
{
    auto* Widget = qobject_cast<QWidget*>(Where);
    TForm* Form = Widget ? dynamic_cast<TForm*>(Widget->window()) : nullptr;
    if (!Form)
        Form = FMainForm;
    QMessageBox Box(QMessageBox::Critical, QString::fromStdString(FTitle),
                    QString::fromUtf8(ErrorBoxText(Message)), QMessageBox::Ok, Form);
    // The message may carry what the user typed: never read it as markup.
    Box.setTextFormat(Qt::PlainText);
    // The window is disabled while the box is open, so that nothing presses its
    // buttons, not even a screen reader; afterwards its focus is where it was.
    QWidget* Client = Form ? Form->ClientArea() : nullptr;
    const QPointer<QWidget> Focused = Form ? Form->focusWidget() : nullptr;
    if (Client)
        Client->setEnabled(false);
    Box.exec();
    if (Client)
        Client->setEnabled(true);
    if (Focused)
        Focused->setFocus(Qt::OtherFocusReason);
}

void TApplication::FormPainted(TForm* Form)
{
    if (FIconLoaded || Form != FMainForm)
        return;
    FIconLoaded = true;
    // The first paint is the finished window, its date and focus included,
    // and is sent to the screen as it ends. Reading an icon costs more than
    // the frame: it follows once the frame is out.
    QMetaObject::invokeMethod(this, [this] { setWindowIcon(ApplicationIcon(*style())); }, Qt::QueuedConnection);
}

void TApplication::RefreshRegionalSettings()
{
    SetDecimalSeparator(LocaleDecimalSeparator());
}
