// The program's window written plainly in Qt Widgets: two QDateEdit with
// their calendars, the captions, the result labels, sixty coloured segments
// and two buttons at the program's places, in the program's style and Qt's
// default font. "Расчитать" does the program's work: it hides every segment,
// calculates with the program's calculation, writes the four texts and shows
// the lit segments and the "0" marks.

#include "bars.h"
#include "biorhythm.h"
#include "datetime.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

#include <array>
#include <cstdint>

namespace {

// Each row's colours from the outer left end to the mark, then from the mark
// to the outer right end; every colour is two segments.
constexpr std::array<std::array<std::uint32_t, 10>, 3> kColours{{
    {0xFC1F02, 0xE91D02, 0xD11B03, 0xBA1A04, 0x941705, 0x033905, 0x036007, 0x049709, 0x05D80F, 0x01FC0E},
    {0xE8FD04, 0xD0E107, 0xB3C205, 0x889404, 0x687001, 0x043C77, 0x044E99, 0x0360BD, 0x0271E4, 0x0581FF},
    {0xFC9105, 0xDF7F04, 0xBB6C05, 0x9B5902, 0x7A4501, 0x16036E, 0x1E0293, 0x2604BD, 0x2D04DC, 0x3204FC},
}};

struct Row {
    std::array<QLabel*, 10> left;    // outer end first
    std::array<QLabel*, 10> right;   // mark first
    QLabel* zeroMark;
};

QLabel* label(QWidget* window, int x, int y, const QString& text)
{
    auto* shown = new QLabel(text, window);
    shown->move(x, y);
    shown->adjustSize();
    return shown;
}

QLabel* segment(QWidget* window, int x, int y, std::uint32_t colour)
{
    QPixmap picture(10, 20);
    picture.fill(QColor::fromRgb(colour));
    auto* segment = new QLabel(window);
    segment->setPixmap(picture);
    segment->setGeometry(x, y, 10, 20);
    segment->hide();
    return segment;
}

QDateEdit* dateEdit(QWidget* window, int x, const QDate& date)
{
    auto* edit = new QDateEdit(date, window);
    edit->setCalendarPopup(true);
    // The day goes round within its month, as the program's does.
    edit->setWrapping(true);
    edit->setGeometry(x, 32, 186, 21);
    return edit;
}

TDateTime dateTime(const QDate& date)
{
    return EncodeDateTime({date.year(), date.month(), date.day()}, 0);
}

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    SetupNumericEnvironment();
    SetDecimalSeparator(QLocale().decimalPoint().toStdString());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Расчитайте свои биоритмы"));
    QLabel* dayCount = label(&window, 60, 64, {});
    std::array<QLabel*, 3> texts{label(&window, 72, 88, {}), label(&window, 64, 136, {}),
                                 label(&window, 56, 184, {})};
    std::array<Row, 3> rows;
    for (int r = 0; r < 3; ++r) {
        const int y = 104 + 48 * r;
        for (int i = 0; i < 10; ++i) {
            rows[r].left[i] = segment(&window, 16 + 12 * i, y, kColours[r][i / 2]);
            rows[r].right[i] = segment(&window, 144 + 12 * i, y, kColours[r][5 + i / 2]);
        }
        rows[r].zeroMark = label(&window, 136, y + 4, QStringLiteral("0"));
        rows[r].zeroMark->hide();
    }
    label(&window, 8, 16, QStringLiteral("Выберите дату своего рождения"));
    label(&window, 208, 16, QStringLiteral("Дата, на которую расчитываем биоритмы"));
    QDateEdit* birth = dateEdit(&window, 8, QDate(1982, 1, 16));
    QDateEdit* target = dateEdit(&window, 208, QDate::currentDate());
    auto* calculate = new QPushButton(QStringLiteral("Расчитать"), &window);
    calculate->setGeometry(344, 184, 75, 25);
    auto* quit = new QPushButton(QStringLiteral("Выход"), &window);
    quit->setGeometry(344, 216, 75, 25);

    QObject::connect(calculate, &QPushButton::clicked, &window, [&] {
        for (const Row& row : rows) {
            for (QLabel* s : row.left)
                s->hide();
            for (QLabel* s : row.right)
                s->hide();
        }
        const TBiorhythmResult result = CalculateBiorhythms(dateTime(birth->date()), dateTime(target->date()));
        dayCount->setText(QString::fromStdString(result.DayCountText));
        dayCount->adjustSize();
        for (int cycle = 0; cycle < 3; ++cycle) {
            texts[cycle]->setText(QString::fromStdString(result.Cycles[cycle].PercentText));
            texts[cycle]->adjustSize();
            const auto [side, count] = LevelToSegments(result.Cycles[cycle].Level);
            for (int i = 0; i < count; ++i)
                (side == sdRight ? rows[cycle].right[i] : rows[cycle].left[9 - i])->show();
            rows[cycle].zeroMark->show();
        }
    });
    QObject::connect(quit, &QPushButton::clicked, &window, &QWidget::close);

    window.setGeometry(209, 339, 440, 290);
    window.show();
    return application.exec();
}
