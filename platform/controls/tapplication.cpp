// The application object: its title, the error box, the forms it keeps, and
// the settings changes it passes on.

#include "tapplication.h"

#include "applicationicon.h"
#include "programtexts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

TApplication* Application = nullptr;

namespace {

// The error box's text as shown. The part of a message between its first and
// last apostrophe is someone's text, typically what the user typed. It is
// isolated, so that its direction cannot reorder the words around it: its
// own isolates are left out, so that none ends or outlasts this one, and a
// paragraph break, which would end every isolate, becomes a blank. And it is
// cut short in its middle to fit one line of the box, so that the end of a
// long pasted text and the message's full stop stay in sight.
QString DisplayedMessage(const QString& Message, const QFontMetrics& Metrics, int Widest)
{
    const qsizetype Open = Message.indexOf(u'\'');
    const qsizetype Close = Message.lastIndexOf(u'\'');
    if (Open < 0 || Close <= Open)
        return Message;
    QString Quoted;
    for (const QChar C : Message.mid(Open + 1, Close - Open - 1)) {
        switch (C.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            break;
        case QChar::DirB:
            Quoted += u' ';
            break;
        default:
            Quoted += C;
            break;
        }
    }
    return Message.left(Open + 1) + QChar(0x2068) + Metrics.elidedText(Quoted, Qt::ElideMiddle, Widest)
        + QChar(0x2069) + Message.mid(Close);
}

// Refuses every input to a window's contents while it lives: the mouse, the
// keys and a screen reader's actions, which a modal box alone does not stop.
// The window itself stays enabled, as the box it owns would not be. Afterwards
// the focus is where it was.
class TInputLock {
public:
    explicit TInputLock(QWidget* Window)
        : FFocused(Window ? Window->focusWidget() : nullptr)
    {
        if (!Window)
            return;
        for (QWidget* Child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!Child->isWindow() && Child->isEnabled()) {
                Child->setEnabled(false);
                FDisabled.emplace_back(Child);
            }
        }
    }
    ~TInputLock()
    {
        for (const QPointer<QWidget>& Child : FDisabled) {
            if (Child)
                Child->setEnabled(true);
        }
        if (FFocused)
            FFocused->setFocus(Qt::OtherFocusReason);
    }
    TInputLock(const TInputLock&) = delete;
    TInputLock& operator=(const TInputLock&) = delete;

private:
    std::vector<QPointer<QWidget>> FDisabled;
    QPointer<QWidget> FFocused;
};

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
    setWindowIcon(ApplicationIcon());
    // Only the main window's closing ends the program (TForm::closeEvent),
    // whatever other window is open then; Qt's count of the windows still
    // open decides nothing.
    setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::RegisterForm(QWidget* Form)
{
    if (!FMainForm)
        FMainForm = Form;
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
    QWidget* Form = Widget ? Widget->window() : FMainForm.data();
    // The window takes no input from here on, so that the press or the key
    // that raised the error acts no further. The box's own loop waits until
    // the event being delivered is done: no focus change, filter or handler
    // of Qt's is then on the stack while it runs, nor does anything the
    // handler let go of live only until the loop's first round.
    auto Lock = std::make_shared<const TInputLock>(Form);
    const auto ShowBox = [this, Text = QString::fromUtf8(ErrorBoxText(Message)), Owner = QPointer<QWidget>(Form), Lock] {
        const QScreen* Screen = Owner ? Owner->screen() : primaryScreen();
        // Well within the narrowest line the box gives its text, half the screen
        // less its icon and margins.
        const int Widest = std::min((Screen ? Screen->availableGeometry().width() : 640) / 4, 200);
        QMessageBox Box(QMessageBox::Critical, QString::fromStdString(FTitle),
                        DisplayedMessage(Text, QFontMetrics(font("QMessageBox")), Widest), QMessageBox::Ok, Owner);
        // The message may carry what the user typed: never read it as markup.
        Box.setTextFormat(Qt::PlainText);
        // A screen reader reads the message itself, not how it is laid out, and
        // whole: its bus cuts a text at a NUL, which stands there as U+FFFD.
        if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            Label->setAccessibleName(QString(Text).replace(QChar(0), QChar::ReplacementCharacter));
        Box.exec();
    };
    QMetaObject::invokeMethod(this, ShowBox, Qt::QueuedConnection);
}

void TApplication::SettingsChanged()
{
    CallHandler(FOnSettingsChanged, this);
}
