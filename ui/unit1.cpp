#include "unit1.h"

#include "bars.h"
#include "biorhythm.h"
#include "regional.h"
#include "unit1_dfm.h"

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
    for (const TBarRow& Row : BarRows) {
        for (std::string_view Name : Row.LeftSegments)
            SetControlVisible(Name, false);
        for (std::string_view Name : Row.RightSegments)
            SetControlVisible(Name, false);
    }

    const TDateTime Target = DateTimePicker2->Date();
    const TDateTime Birth = DateTimePicker1->Date();
    const TBiorhythmResult Result = CalculateBiorhythms(Birth, Target);

    Label1->SetCaption(Result.DayCountText);
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual})
        Component<TLabel>(CycleInfo[Cycle].TextLabel)->SetCaption(Result.Cycles[Cycle].PercentText);

    for (const TBarRow& Row : BarRows) {
        for (std::string_view Name : SelectBarControls(Row.Cycle, Result.Cycles[Row.Cycle].Level))
            SetControlVisible(Name, true);
    }
}

void TForm1::Button2Click(TObject*)
{
    Close();
}
