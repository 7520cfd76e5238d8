/*
 * Ties the window's controls and events to the code that computes and draws the biorhythms. The
 * base form is built from a description held as data, and the pointers here are then looked up in
 * it by name. Activation fills in the target date, and a press of Button1 reads both dates, has
 * the cycles calculated, and writes the results into labels and bar segments. Handlers are bound
 * by name too, so renaming a control or handler means changing the description and the code
 * together.
 */
#pragma once
// Unit1: the main window of the program.

#include "tcontrols.h"
#include "tdatetimepicker.h"
#include "tform.h"

class TForm1 : public TForm {
public:
    // Registers the form only when Owner is not null. The base is constructed before the members
    // below, so their lookups have a form to search, and the constructor body can already use the
    // pointers to link captions to date fields.
    explicit TForm1(TApplication* Owner);

    // Holds the birth date; DateTimePicker2 holds the date to calculate for.
    TDateTimePicker* const DateTimePicker1 = Component<TDateTimePicker>("DateTimePicker1");
    TDateTimePicker* const DateTimePicker2 = Component<TDateTimePicker>("DateTimePicker2");
    TButton* const Button1 = Component<TButton>("Button1");
    TButton* const Button2 = Component<TButton>("Button2");
    // Receives the day count text from Button1Click.
    TLabel* const Label1 = Component<TLabel>("Label1");
    TLabel* const Label3 = Component<TLabel>("Label3");
    TLabel* const Label4 = Component<TLabel>("Label4");
    TLabel* const Label5 = Component<TLabel>("Label5");
    // The numbering skips 11, 32 and 53, so a segment's place in a bar can't be worked out from
    // its number. Button1Click reaches segments by their rows in the description, not through
    // these pointers.
    TImage* const Image1 = Component<TImage>("Image1");
    TImage* const Image2 = Component<TImage>("Image2");
    TImage* const Image3 = Component<TImage>("Image3");
    TImage* const Image4 = Component<TImage>("Image4");
    TImage* const Image5 = Component<TImage>("Image5");
    TImage* const Image6 = Component<TImage>("Image6");
    TImage* const Image7 = Component<TImage>("Image7");
    TImage* const Image8 = Component<TImage>("Image8");
    TImage* const Image9 = Component<TImage>("Image9");
    TImage* const Image10 = Component<TImage>("Image10");
    TImage* const Image12 = Component<TImage>("Image12");
    TImage* const Image13 = Component<TImage>("Image13");
    TImage* const Image14 = Component<TImage>("Image14");
    TImage* const Image15 = Component<TImage>("Image15");
    TImage* const Image16 = Component<TImage>("Image16");
    TImage* const Image17 = Component<TImage>("Image17");
    TImage* const Image18 = Component<TImage>("Image18");
    TImage* const Image19 = Component<TImage>("Image19");
    TImage* const Image20 = Component<TImage>("Image20");
    TImage* const Image21 = Component<TImage>("Image21");
    TImage* const Image22 = Component<TImage>("Image22");
    TImage* const Image23 = Component<TImage>("Image23");
    TImage* const Image24 = Component<TImage>("Image24");
    TImage* const Image25 = Component<TImage>("Image25");
    TImage* const Image26 = Component<TImage>("Image26");
    TImage* const Image27 = Component<TImage>("Image27");
    TImage* const Image28 = Component<TImage>("Image28");
    TImage* const Image29 = Component<TImage>("Image29");
    TImage* const Image30 = Component<TImage>("Image30");
    TImage* const Image31 = Component<TImage>("Image31");
    TImage* const Image33 = Component<TImage>("Image33");
    TImage* const Image34 = Component<TImage>("Image34");
    TImage* const Image35 = Component<TImage>("Image35");
    TImage* const Image36 = Component<TImage>("Image36");
    TImage* const Image37 = Component<TImage>("Image37");
    TImage* const Image38 = Component<TImage>("Image38");
    TImage* const Image39 = Component<TImage>("Image39");
    TImage* const Image40 = Component<TImage>("Image40");
    TImage* const Image41 = Component<TImage>("Image41");
    TImage* const Image42 = Component<TImage>("Image42");
    TImage* const Image43 = Component<TImage>("Image43");
    TImage* const Image44 = Component<TImage>("Image44");
    TImage* const Image45 = Component<TImage>("Image45");
    TImage* const Image46 = Component<TImage>("Image46");
    TImage* const Image47 = Component<TImage>("Image47");
    TImage* const Image48 = Component<TImage>("Image48");
    TImage* const Image49 = Component<TImage>("Image49");
    TImage* const Image50 = Component<TImage>("Image50");
    TImage* const Image51 = Component<TImage>("Image51");
    TImage* const Image52 = Component<TImage>("Image52");
    TImage* const Image54 = Component<TImage>("Image54");
    TImage* const Image55 = Component<TImage>("Image55");
    TImage* const Image56 = Component<TImage>("Image56");
    TImage* const Image57 = Component<TImage>("Image57");
    TImage* const Image58 = Component<TImage>("Image58");
    TImage* const Image59 = Component<TImage>("Image59");
    TImage* const Image60 = Component<TImage>("Image60");
    TImage* const Image61 = Component<TImage>("Image61");
    TImage* const Image62 = Component<TImage>("Image62");
    TImage* const Image63 = Component<TImage>("Image63");
    TLabel* const Label6 = Component<TLabel>("Label6");
    TLabel* const Label7 = Component<TLabel>("Label7");
    TLabel* const Label8 = Component<TLabel>("Label8");
    TLabel* const Label2 = Component<TLabel>("Label2");
    TLabel* const Label9 = Component<TLabel>("Label9");

    // Overwrites the date in DateTimePicker2 with today's each time it runs, and leaves the birth
    // date alone.
    void FormActivate(TObject* Sender);
    // Hides the segments of all three bars before lighting the new ones; otherwise a result with
    // fewer lit segments would leave old ones showing. The zero marks are only ever turned on
    // here.
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
};
