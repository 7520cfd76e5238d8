#include "tapplication.h"

#include "applicationicon.h"
#include "depthrefusal.h"
#include "qtscaling.h"
#include "rules.h"
#include "tclosekey.h"
#include "tform.h"
#include "tinputlock.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

int SignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t TerminationRequested = 0;

// The first request ends the program in order, through the message loop. A
// second one finds the loop still not there (a call that does not return, or
// a shut-down that does not finish) and ends the process at once, as the
// signal does by default.
void OnTerminationSignal(int Signal)
{
    if (TerminationRequested) {
        ::signal(Signal, SIG_DFL);
        ::raise(Signal);
        return;
    }
    TerminationRequested = 1;
    const char Byte = 1;
    [[maybe_unused]] const auto Written = ::write(SignalPipe[1], &Byte, 1);
}

// Without a session bus, D-Bus would start one for the accessibility layer: a
// daemon that outlives the program and a file under HOME, and a wait for both.
// A screen reader needs the desktop session's bus anyway, so where no bus is
// given (neither in the environment nor at its standard place) none is used.
void UseOnlyAGivenSessionBus()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat Bus = {};
    if (Runtime && *Runtime && ::stat((std::string(Runtime) + "/bus").c_str(), &Bus) == 0 && S_ISSOCK(Bus.st_mode))
        return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

const char* PrepareQt(const char* ProgramName)
{
    TakeQtScaling();
    return ProgramName;
}

// The error box's text as shown. The part of a message between its first and
// last apostrophe is someone's text, typically what the user typed: it is
// isolated, so that its direction and its bidirectional controls cannot
// reorder the words around it, and cut short in the middle to a few lines'
// worth of the screen's width, so that the box fits on the screen.
QString DisplayedMessage(const QString& Message, const QFontMetrics& Metrics, int ScreenWidth)
{
    const qsizetype Open = Message.indexOf(u'\'');
    const qsizetype Close = Message.lastIndexOf(u'\'');
    if (Open < 0 || Close <= Open)
        return Message;
    const QString Quoted = Metrics.elidedText(Message.mid(Open + 1, Close - Open - 1), Qt::ElideMiddle,
                                              4 * ScreenWidth);
    // Balanced, the isolate ends where the quoted text does: an isolate closing
    // that it never opened is dropped, one that it leaves open is closed, and
    // a paragraph break, which would end every isolate, becomes a blank.
    QString Isolated(QChar(0x2068));
    int Depth = 0;
    for (const QChar C : Quoted) {
        switch (C.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++Depth;
            break;
        case QChar::DirPDI:
            if (Depth == 0)
                continue;
            --Depth;
            break;
        case QChar::DirB:
            Isolated += u' ';
            continue;
        default:
            break;
        }
        Isolated += C;
    }
    Isolated += QString(Depth + 1, QChar(0x2069));
    return Message.left(Open + 1) + Isolated + Message.mid(Close);
}

}

detail::TApplicationArguments::TApplicationArguments(const char* ProgramName)
    : Name(PrepareQt(ProgramName ? ProgramName : ""))
{
    Argv[0] = Name.data();
    UseOnlyAGivenSessionBus();
}

TApplication::TApplication(const char* ProgramName)
    : detail::TApplicationArguments(ProgramName)
    , QApplication(Argc, Argv)
    , FTitle(ApplicationTitle(applicationFilePath().toStdString()))
{
    Application = this;

    // The application name becomes the X11 class of the window, so the desktop
    // shows the title in its task list; the caption bar keeps the window's own text.
    setApplicationName(QString::fromStdString(FTitle));
    // Qt has no image format for screens of fewer than 16 colour bits: it
    // could draw nothing there, and its widgets crash trying.
    if (const QScreen* Screen = primaryScreen(); Screen && Screen->depth() < 16) {
        std::fprintf(stderr, "%s: the screen has %d-bit colour; the window needs at least 16 bits\n",
                     FTitle.c_str(), Screen->depth());
        std::fflush(stderr);
        ShowScreenDepthRefusal(FTitle, Screen->depth());
        std::exit(1);
    }
    // Only the main window's closing ends the program (TForm::closeEvent),
    // whatever other window is open then; Qt's count of the windows still
    // open decides nothing.
    setQuitOnLastWindowClosed(false);
    // The classic style draws the bevels, frames and sizes that the window's
    // figures are made for; a desktop's own style would draw others.
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    new TCloseKey(this);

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
    const QString Text = QString::fromUtf8(ErrorBoxText(Message));
    const QScreen* Screen = Form ? Form->screen() : primaryScreen();
    QMessageBox Box(QMessageBox::Critical, QString::fromStdString(FTitle),
                    DisplayedMessage(Text, QFontMetrics(font("QMessageBox")),
                                     Screen ? Screen->availableGeometry().width() : 640),
                    QMessageBox::Ok, Form);
    // The message may carry what the user typed: never read it as markup.
    Box.setTextFormat(Qt::PlainText);
    // A screen reader reads the message itself, not how it is laid out.
    if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        Label->setAccessibleName(Text);
    // Nothing presses the window's buttons while the box is open, not even a
    // screen reader; the window looks as before.
    const TInputLock Lock(Form ? Form->ClientArea() : nullptr);
    Box.exec();
}

void TApplication::FormPainted(TForm* Form)
{
    if (FIconLoaded || Form != FMainForm)
        return;
    FIconLoaded = true;
    // The first paint is the finished window, its date and focus included,
    // and is sent to the screen as it ends. Reading an icon costs more than
    // the frame: it follows once the frame is out.
    QMetaObject::invokeMethod(this, [this] { setWindowIcon(ApplicationIcon()); }, Qt::QueuedConnection);
}

void TApplication::SettingsChanged()
{
    CallHandler(FOnSettingsChanged, this);
}
