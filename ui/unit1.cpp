// Unit1's handlers: the window's activation and its two buttons.

#include "unit1.h"

#include "announcement.h"
#include "bars.h"
#include "biorhythm.h"
#include "regional.h"
#include "unit1_dfm.h"

#include <string>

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
    Label2->setBuddy(DateTimePicker1);
    Label9->setBuddy(DateTimePicker2);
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
    for (const TBarRow& Row : BarRows) {
        for (const std::string_view Segment : Row.LeftSegments)
            SetControlVisible(Segment, false);
        for (const std::string_view Segment : Row.RightSegments)
            SetControlVisible(Segment, false);
    }

    const TDateTime Target = DateTimePicker2->Date();
    const TDateTime Birth = DateTimePicker1->Date();
    const TBiorhythmResult Result = CalculateBiorhythms(Birth, Target);

    Label1->SetCaption(Result.DayCountText);
    std::string Heard = Result.DayCountText;
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        Component<TLabel>(CycleInfo[Cycle].TextLabel)->SetCaption(Result.Cycles[Cycle].PercentText);
        Heard += ". " + Result.Cycles[Cycle].PercentText;
    }
    // The results appear away from the focus, where a screen reader would not hear them.
    Announce(this, QString::fromStdString(Heard));

    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        for (const std::string_view Name : SelectBarControls(Cycle, Result.Cycles[Cycle].Level))
            SetControlVisible(Name, true);
    }
}

void TForm1::Button2Click(TObject*)
{
    close();
}
