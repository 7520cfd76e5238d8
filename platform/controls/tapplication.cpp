// The application object: its title, the error box, the forms it keeps, and
// the settings changes it passes on.

#include "tapplication.h"

#include "applicationicon.h"
#include "depthrefusal.h"
#include "legacywindowname.h"
#include "programtexts.h"
#include "startfailure.h"
#include "tclosekey.h"
#include "terminationsignals.h"
#include "tform.h"
#include "tinputlock.h"
#include "tkeptclosekey.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

// Where a termination signal asks the message loop to end.
int SignalPipe[2] = {-1, -1};

// Text with a chance to break the line between any two characters of a word
// wider than Widest: the box wraps its lines only between words, and cuts a
// longer word off at its right edge, where the rest of the message would go.
QString WithBreaksInLongWords(const QString& Text, const QFontMetrics& Metrics, int Widest)
{
    QString Broken;
    qsizetype Start = 0;
    while (Start < Text.size()) {
        qsizetype End = Start;
        while (End < Text.size() && !Text[End].isSpace())
            ++End;
        while (End < Text.size() && Text[End].isSpace())
            ++End;
        const QString Word = Text.mid(Start, End - Start);
        if (Metrics.horizontalAdvance(Word) <= Widest) {
            Broken += Word;
        } else {
            QTextBoundaryFinder Characters(QTextBoundaryFinder::Grapheme, Word);
            qsizetype From = 0;
            for (qsizetype To = Characters.toNextBoundary(); To > 0; To = Characters.toNextBoundary()) {
                Broken += Word.mid(From, To - From);
                if (To < Word.size())
                    Broken += QChar(0x200B);
                From = To;
            }
        }
        Start = End;
    }
    return Broken;
}

// The error box's text as shown. The part of a message between its first and
// last apostrophe is someone's text, typically what the user typed: it is
// isolated, so that its direction and its bidirectional controls cannot
// reorder the words around it, and cut short in the middle to a few lines'
// worth of the screen's width, so that the box fits on the screen; its
// lines break inside words too long for one, so that the ellipsis, the end
// of the text and the rest of the message stay in sight.
QString DisplayedMessage(const QString& Message, const QFontMetrics& Metrics, int ScreenWidth)
{
    const qsizetype Open = Message.indexOf(u'\'');
    const qsizetype Close = Message.lastIndexOf(u'\'');
    if (Open < 0 || Close <= Open)
        return Message;
    // Well under the narrowest line the box gives its text, half the screen
    // less its icon and margins.
    const int WidestWord = std::min(ScreenWidth / 4, 200);
    const QString Quoted = WithBreaksInLongWords(
        Metrics.elidedText(Message.mid(Open + 1, Close - Open - 1), Qt::ElideMiddle, 4 * ScreenWidth), Metrics,
        WidestWord);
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
    : Name(ProgramName ? ProgramName : "")
{
    Argv[0] = Name.data();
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
        const int Depth = Screen->depth();
        Fail("the screen has " + std::to_string(Depth) + "-bit colour; the window needs at least 16 bits",
             [Depth](const std::string& Title) { ShowScreenDepthRefusal(Title, Depth); });
    }
    // Only the main window's closing ends the program (TForm::closeEvent),
    // whatever other window is open then; Qt's count of the windows still
    // open decides nothing.
    setQuitOnLastWindowClosed(false);
    // The classic style draws the bevels, frames and sizes that the window's
    // figures are made for; a desktop's own style would draw others.
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    new TCloseKey(this);
    new TKeptCloseWatch(this);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) == 0) {
        FSignalNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
        connect(FSignalNotifier, &QSocketNotifier::activated, this, [this] {
            char Buffer[16];
            while (::read(SignalPipe[0], Buffer, sizeof Buffer) > 0) {
            }
            Terminate();
        });
    }
    installEventFilter(new TLegacyWindowNames(this));
}

TApplication::~TApplication()
{
    SendTerminationSignalsTo(-1);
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
    SendTerminationSignalsTo(SignalPipe[1]);
    exec();
    SendTerminationSignalsTo(-1);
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
