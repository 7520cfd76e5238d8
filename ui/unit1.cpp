// Unit1's handlers: the window's activation and its two buttons.

#include "unit1.h"

#include "announcement.h"
#include "bars.h"
#include "biorhythm.h"
#include "regional.h"
#include "unit1_dfm.h"

#include <cstddef>
#include <stdexcept>

namespace {

// A control's row in the window's description, found while compiling: a name
// missing from the description does not compile, and a press looks up none.
constexpr std::size_t RowOf(std::string_view Name, TControlClass Class)
{
    for (std::size_t Row = 0; Row < Form1Controls.size(); ++Row) {
        if (Form1Controls[Row].Name == Name && Form1Controls[Row].Class == Class)
            return Row;
    }
    throw std::logic_error("no such control in the description");
}

constexpr TBarRowOf<std::size_t> RowsOf(const TBarRow& Bar)
{
    TBarRowOf<std::size_t> Rows{Bar.Cycle, {}, {}, RowOf(Bar.ZeroMark, ccLabel)};
    for (std::size_t Position = 0; Position < Bar.LeftSegments.size(); ++Position) {
        Rows.LeftSegments[Position] = RowOf(Bar.LeftSegments[Position], ccImage);
        Rows.RightSegments[Position] = RowOf(Bar.RightSegments[Position], ccImage);
    }
    return Rows;
}

constexpr std::array<TBarRowOf<std::size_t>, 3> BarControls{RowsOf(BarRows[0]), RowsOf(BarRows[1]),
                                                            RowsOf(BarRows[2])};
constexpr std::array<std::size_t, 3> TextLabels{RowOf(CycleInfo[cyPhysical].TextLabel, ccLabel),
                                                RowOf(CycleInfo[cyEmotional].TextLabel, ccLabel),
                                                RowOf(CycleInfo[cyIntellectual].TextLabel, ccLabel)};

}

TForm1::TForm1(TApplication* Owner)
    : TForm(Form1Description,
            {
                {"FormActivate", [this](TObject* Sender) { FormActivate(Sender); }},
                {"Button1Click", [this](TObject* Sender) { Button1Click(Sender); }},
                {"Button2Click", [this](TObject* Sender) { Button2Click(Sender); }},
            })
{
    if (Owner)
        Owner->RegisterForm(this);
    // A screen reader names each date field by the caption above it.
    Label2->SetFocusControl(DateTimePicker1);
    Label9->SetFocusControl(DateTimePicker2);
    // A screen reader reads the controls in creation order, in which the
    // emotional text (Label3) comes before the physical one above it.
    Label4->stackUnder(Label3);
}

void TForm1::FormActivate(TObject*)
{
    DateTimePicker2->SetDate(Today());
}

void TForm1::Button1Click(TObject*)
{
    for (const TBarRowOf<std::size_t>& Row : BarControls) {
        for (const std::size_t Segment : Row.LeftSegments)
            SetControlVisible(Segment, false);
        for (const std::size_t Segment : Row.RightSegments)
            SetControlVisible(Segment, false);
    }

    const TDateTime Target = DateTimePicker2->Date();
    const TDateTime Birth = DateTimePicker1->Date();
    const TBiorhythmResult Result = CalculateBiorhythms(Birth, Target);

    Label1->SetCaption(Result.DayCountText);
    std::string Heard = Result.DayCountText;
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        ComponentAt<TLabel>(TextLabels[Cycle])->SetCaption(Result.Cycles[Cycle].PercentText);
        Heard += ". " + Result.Cycles[Cycle].PercentText;
    }
    // The results appear away from the focus, where a screen reader would not hear them.
    Announce(this, QString::fromStdString(Heard));

    // The controls that SelectBarControls names, by their rows: the lit
    // segments, then the "0" mark.
    for (const TBarRowOf<std::size_t>& Row : BarControls) {
        for (const std::size_t Segment : LitSegments(Row, Result.Cycles[Row.Cycle].Level))
            SetControlVisible(Segment, true);
        SetControlVisible(Row.ZeroMark, true);
    }
}

void TForm1::Button2Click(TObject*)
{
    Close();
}
