// A window where the program's window stands with one label of Cyrillic text,
// its font set up as the program sets up its own: the bitmap MS Sans Serif
// from its file, 13 pixels, no antialiasing. With the argument "button" it also
// has a push button where "Расчитать" stands, which puts a new result text
// into the label on every press.

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <string_view>

int main(int argc, char** argv)
{
    const bool withButton = argc > 1 && std::string_view(argv[1]) == "button";
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Расчитайте свои биоритмы"));

    const int id = QFontDatabase::addApplicationFont(QStringLiteral(BIO_FONT_DIR "/ms_sans_serif.ttf"));
    QFont font(id < 0 ? QStringLiteral("sans-serif") : QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);

    auto* label = new QLabel(QStringLiteral("Выберите дату своего рождения"), &window);
    label->move(8, 16);
    label->adjustSize();
    if (withButton) {
        auto* button = new QPushButton(QStringLiteral("Расчитать"), &window);
        button->setGeometry(344, 184, 75, 25);
        // Every press shows a new text, as the program's does after a change of date.
        QObject::connect(button, &QPushButton::clicked, label, [label, presses = 0]() mutable {
            label->setText(QStringLiteral("Количество дней между датами %1").arg(16412 + presses++));
            label->adjustSize();
        });
    }

    window.setGeometry(209, 339, 440, 290);
    window.show();
    return application.exec();
}
