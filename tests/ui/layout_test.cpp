/*
 * Checks how the main window is laid out and drawn: the place, text, colour and order of its
 * controls, its scroll bars, and the way keys move and act on the focus. Expected values come from
 * a table of single controls and from a rule that computes the sixty bar segments, and both are
 * compared with the live window that the fixture opens. The scaling tests build the form straight
 * from its description instead, with a chosen resolution, and derive positions from the measured
 * text height relative to 13.
 */
#include "fixture.h"

#include "scaling.h"
#include "unit1_dfm.h"

#include <QScrollBar>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

// One row of the table below. Text is compared for labels and buttons; for the pickers it stays
// empty and is not looked at.
struct ExpectedControl {
    const char* Name;
    const char* ClassName;
    int Left, Top, Width, Height;
    const char* Text;
    bool Visible;
};

// The window at start, as the user sees it at 96 pixels per inch: labels are
// already sized to their texts, the pickers' height follows their font.
const ExpectedControl Expected[] = {
    {"Label2", "TLabel", 8, 16, 166, 13, "Выберите дату своего рождения", true},
    {"Label9", "TLabel", 208, 16, 214, 13, "Дата, на которую расчитываем биоритмы", true},
    {"DateTimePicker1", "TDateTimePicker", 8, 32, 186, 21, "", true},
    {"DateTimePicker2", "TDateTimePicker", 208, 32, 186, 21, "", true},
    {"Label1", "TLabel", 60, 64, 3, 13, "", true},   // empty: one blank
    {"Label4", "TLabel", 72, 88, 3, 13, "", true},
    {"Label6", "TLabel", 136, 108, 6, 13, "0", false},
    {"Label3", "TLabel", 64, 136, 3, 13, "", true},
    {"Label7", "TLabel", 136, 156, 6, 13, "0", false},
    {"Label5", "TLabel", 56, 184, 3, 13, "", true},
    {"Button1", "TButton", 344, 184, 75, 25, "Расчитать", true},
    {"Label8", "TLabel", 136, 204, 6, 13, "0", false},
    {"Button2", "TButton", 344, 216, 75, 25, "Выход", true},
};

// One side of one row of bars, ten segments wide. The image numbers run from left to right on both
// sides, so the first one is the outermost on the left but the innermost on the right.
struct SegmentColour {
    int Row;
    int FirstImage;   // outer end of the left side, centre of the right side
    bool Left;
    // Five colours for ten segments, the brightest at the outer end.
    unsigned Colours[5]; // pairs from the outer end to the centre
};

const SegmentColour SegmentColours[] = {
    {1, 1, true, {0xFC1F02, 0xE91D02, 0xD11B03, 0xBA1A04, 0x941705}},
    {1, 12, false, {0x01FC0E, 0x05D80F, 0x049709, 0x036007, 0x033905}},
    {2, 22, true, {0xE8FD04, 0xD0E107, 0xB3C205, 0x889404, 0x687001}},
    {2, 33, false, {0x0581FF, 0x0271E4, 0x0360BD, 0x044E99, 0x043C77}},
    {3, 43, true, {0xFC9105, 0xDF7F04, 0xBB6C05, 0x9B5902, 0x7A4501}},
    {3, 54, false, {0x3204FC, 0x2D04DC, 0x2604BD, 0x1E0293, 0x16036E}},
};

// A segment as it should be: the control's name, its area in the client area and its colour as
// 0xRRGGBB.
struct Segment {
    std::string Name;
    QRect Area;
    unsigned Colour;
};

// Every segment by the window's rule: position k left of the mark at 136 - 12k,
// right of it at 132 + 12k; both segments of a pair share a colour.
std::vector<Segment> AllSegments()
{
    std::vector<Segment> Segments;
    for (const SegmentColour& Side : SegmentColours) {
        // The rows are 48 pixels apart: tops at 104, 152 and 200.
        const int Top = 104 + 48 * (Side.Row - 1);
        for (int Position = 1; Position <= 10; ++Position) {
            // Position counts outwards from the centre. In row 1, position 10 on the left is
            // Image1 and position 1 is Image10; on the right, position 1 is Image12 and position
            // 10 is Image21. Numbers 11, 32 and 53 belong to no segment.
            const int Number = Side.Left ? Side.FirstImage + 10 - Position : Side.FirstImage + Position - 1;
            // A step of 12 for a width of 10 leaves 2 pixels between neighbours. Position 1 starts
            // at 124 on the left and 144 on the right, position 10 at 16 and 252. The colour index
            // pairs positions 10 and 9 as 0, down to 2 and 1 as 4.
            const int Left = Side.Left ? 136 - 12 * Position : 132 + 12 * Position;
            Segments.push_back({"Image" + std::to_string(Number), QRect(Left, Top, 10, 20),
                                Side.Colours[(10 - Position) / 2]});
        }
    }
    return Segments;
}

// Names the class by trying the casts one after another. A control of another class gives "?",
// which matches no expected name and so fails the comparison.
const char* ClassOf(const QObject* Widget)
{
    if (dynamic_cast<const TLabel*>(Widget))
        return "TLabel";
    if (dynamic_cast<const TImage*>(Widget))
        return "TImage";
    if (dynamic_cast<const TDateTimePicker*>(Widget))
        return "TDateTimePicker";
    if (dynamic_cast<const TButton*>(Widget))
        return "TButton";
    return "?";
}

}

TEST_F(Form1Test, EveryControlStartsAtItsPlaceWithItsTextAndVisibility)
{
    for (const ExpectedControl& E : Expected) {
        SCOPED_TRACE(E.Name);
        const QObject* Widget = Control(E.Name);
        ASSERT_NE(Widget, nullptr);
        EXPECT_STREQ(ClassOf(Widget), E.ClassName);
        EXPECT_EQ(BoundsOf(Widget), QRect(E.Left, E.Top, E.Width, E.Height));
        // Whether the control itself is set visible, which does not depend on the window being on
        // the screen.
        EXPECT_EQ(IsSetVisible(Widget), E.Visible);
        if (auto* Label = dynamic_cast<const TLabel*>(Widget)) {
            EXPECT_EQ(CaptionOf(Label), E.Text);
        }
        if (auto* Button = dynamic_cast<const TButton*>(Widget)) {
            EXPECT_EQ(Button->text().toStdString(), E.Text);
        }
    }
    for (const Segment& S : AllSegments()) {
        SCOPED_TRACE(S.Name);
        const QObject* Image = Control(S.Name);
        ASSERT_NE(Image, nullptr);
        EXPECT_STREQ(ClassOf(Image), "TImage");
        EXPECT_EQ(BoundsOf(Image), S.Area);
        // No segment is shown before the first calculation.
        EXPECT_FALSE(IsSetVisible(Image));
    }
    // The 13 controls of the table and 60 segments; any further child of the client area would
    // fail here.
    EXPECT_EQ(Window->ClientArea()->children().size(), 73);
}

TEST_F(Form1Test, ControlsAreCreatedInTheDescriptionsOrder)
{
    std::vector<std::string> Order;
    // Qt keeps children in the order they were added, which is also the order of the description's
    // rows.
    for (QObject* Child : Window->ClientArea()->children())
        Order.push_back(Child->objectName().toStdString());
    std::vector<std::string> Described;
    for (const TControlDescription& Row : Form1Description.Controls)
        Described.emplace_back(Row.Name);
    // Then the physical text is put before the emotional one, as on the
    // screen, for screen readers.
    std::swap(Described[1], Described[2]);
    EXPECT_EQ(Order, Described);
    // Asserted before the fixed indexes below are used, so a shorter list ends the test instead of
    // being read past its end.
    ASSERT_EQ(Order.size(), 73u);
    EXPECT_EQ(Order.front(), "Label1");
    // Four labels come first, then the 60 images fill indexes 4 to 63; the last image is Image63
    // because three numbers are left out.
    EXPECT_EQ(Order[4], "Image1");
    EXPECT_EQ(Order[63], "Image63");
    EXPECT_EQ(Order.back(), "Button2");
}

TEST_F(Form1Test, WindowHasItsCaptionSizeAndNoMaximiseButton)
{
    EXPECT_EQ(Window->windowTitle().toStdString(), "Расчитайте свои биоритмы");
    // Outer place and size, frame included (the offscreen platform's frame is 2 px).
    EXPECT_EQ(Window->frameGeometry(), QRect(209, 339, 440, 290));
    const Qt::WindowFlags Flags = Window->windowFlags();
    EXPECT_TRUE(Flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Window->font().family().toStdString(), "MS Sans Serif");
    // This height is the 13 that the scaling tests divide by.
    EXPECT_EQ(QFontMetrics(Window->font()).height(), 13);
}

TEST_F(Form1Test, SegmentsShowExactlyTheirColourOverTheirWholeArea)
{
    // The point (430, 280) lies beyond the controls, which end at 422 and 241, so it shows the
    // bare background.
    const QRgb Background = Window->ClientArea()->grab(QRect(430, 280, 1, 1)).toImage().pixel(0, 0);
    for (const Segment& S : AllSegments()) {
        // The middle of the segment must look like background while it is hidden. Segments already
        // checked stay visible, so one that reached into a later segment's middle would be noticed
        // here.
        ASSERT_EQ(Window->ClientArea()->grab(S.Area).toImage().pixel(5, 10), Background) << S.Name << " hidden";
        SetVisible(Control(S.Name), true);
        const QImage Shot = Window->ClientArea()->grab(S.Area).toImage();
        // Asserted first, so that the loops below read no pixel outside the picture.
        ASSERT_EQ(Shot.size(), QSize(10, 20)) << S.Name;
        for (int Y = 0; Y < 20; ++Y) {
            // The mask drops the alpha byte, since the expected colours hold red, green and blue
            // alone.
            for (int X = 0; X < 10; ++X)
                ASSERT_EQ(Shot.pixel(X, Y) & 0xFFFFFFu, S.Colour) << S.Name << " at " << X << "," << Y;
        }
    }
}

TEST_F(Form1Test, LabelsSizeThemselvesToTheirTextKeepingTheirTopLeft)
{
    auto* Label = Window->Label4;
    const QFontMetrics Metrics(Label->font());
    // An empty label keeps the width of one blank, 3 pixels, and the height of a line.
    EXPECT_EQ(Label->size(), QSize(3, 13));
    const std::string Text = "Физический биоритм      27,0 %";
    Label->SetCaption(Text);
    // The width follows the text's advance in the label's font, while the corner at 72, 88 stays.
    EXPECT_EQ(Label->geometry(), QRect(72, 88, Metrics.horizontalAdvance(QString::fromStdString(Text)), 13));
    Label->SetCaption("");
    // The label must shrink again too, or a shorter text would leave it too wide.
    EXPECT_EQ(Label->geometry(), QRect(72, 88, 3, 13));
    Label->SetCaption("<b>not bold</b>");
    // With plain text the tags are shown as characters and not taken as markup.
    EXPECT_EQ(Label->textFormat(), Qt::PlainText);
}

// A label lays its text out once and paints from that layout: the pixels and
// the width must be those of Qt's own plain-text label in the window's font.
TEST_F(Form1Test, LabelsDrawTheirTextExactlyAsQtsOwnLabel)
{
    // As a child of the client area it takes on the same font and colours as the window's labels.
    QLabel Reference(Window->ClientArea());
    Reference.setTextFormat(Qt::PlainText);
    Reference.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Reference.setAutoFillBackground(true);
    // Without margins and indent the text starts in the top-left corner, as in the window's label;
    // any offset would make the pictures differ.
    Reference.setContentsMargins(0, 0, 0, 0);
    Reference.setIndent(0);
    Reference.setMargin(0);
    auto* Label = Window->Label4;
    const QFontMetrics Metrics(Label->font());
    // Digits, a minus sign, Cyrillic and blanks at either end: the blanks draw nothing but count
    // towards the width.
    for (const char* Text : {"0", "16412", "-3", "Выберите дату своего рождения", "Физический биоритм     -97,9 %",
                             "Интеллектуальный биоритм   100.0 %", "  leading blanks", "trailing blanks  "}) {
        Label->SetCaption(Text);
        const QString Shown = QString::fromUtf8(Text);
        EXPECT_EQ(Label->width(), Metrics.horizontalAdvance(Shown)) << Text;
        Reference.setText(Shown);
        // Pictures of different sizes are never equal, so the reference takes the size of the
        // label under test.
        Reference.resize(Label->size());
        EXPECT_EQ(Label->grab().toImage(), Reference.grab().toImage()) << Text;
    }
}

TEST_F(Form1Test, ResizingMovesNoControlAndScrollBarsAppearBelowTheExtent)
{
    // The extent of the controls: Label9 reaches furthest right, 208 + 214 = 422, and Button2
    // furthest down, 216 + 25 = 241.
    EXPECT_EQ(Window->ClientArea()->minimumSize(), QSize(422, 241));
    // Smaller than the extent both ways, so both scroll bars are needed; 600 x 400 further down
    // has room for everything.
    Window->resize(300, 200);
    // Lets the pending resize and layout work finish before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(Widget("Button2")->geometry(), QRect(344, 216, 75, 25));
    EXPECT_TRUE(Window->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Window->verticalScrollBar()->isVisible());
    Window->resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(Widget("Button2")->geometry(), QRect(344, 216, 75, 25));
    EXPECT_FALSE(Window->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(Window->verticalScrollBar()->isVisible());
}

TEST_F(Form1Test, TabCyclesThroughPickersAndButtonsOnly)
{
    EXPECT_EQ(QApplication::focusWidget(), Window->DateTimePicker1) << "initial focus";
    // The stops after the first picker, ending with the picker itself, so the round is seen to
    // close.
    const std::vector<QWidget*> Cycle = {Window->DateTimePicker2, Window->Button1, Window->Button2,
                                         Window->DateTimePicker1};
    for (QWidget* Next : Cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next) << Next->objectName().toStdString();
    }
    // From the first picker, Shift+Tab must wrap round to the last button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Window->Button2);
}

TEST_F(Form1Test, EnterAndSpacePressOnlyTheFocusedButtonAndEscNothing)
{
    struct Case {
        const char* Focus;
        Qt::Key Key;
        // Read off Label1, which is empty until a calculation fills it.
        bool Calculates;
    };
    const Case Cases[] = {
        {"DateTimePicker1", Qt::Key_Return, false},
        {"DateTimePicker2", Qt::Key_Return, false},
        {"DateTimePicker2", Qt::Key_Enter, false},
        {"Button1", Qt::Key_Escape, false},
        {"DateTimePicker1", Qt::Key_Escape, false},
        {"Button1", Qt::Key_Return, true},
        {"Button1", Qt::Key_Enter, true},
        {"Button1", Qt::Key_Space, true},
    };
    for (const Case& C : Cases) {
        // A new window for every case, since Label1 would keep the result of an earlier one. The
        // macro ends the test if the window does not become active.
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        QWidget* Target = Widget(C.Focus);
        Target->setFocus();
        // Sent to the widget that really holds the focus, as a key press would be.
        QTest::keyClick(QApplication::focusWidget(), C.Key);
        EXPECT_EQ(!CaptionOf(Window->Label1).empty(), C.Calculates) << C.Focus << " key " << C.Key;
        // None of these keys may close the window, Escape included.
        EXPECT_TRUE(Window->isVisible());
    }
}

TEST_F(Form1Test, FocusedButtonIsDrawnAsTheDefaultButton)
{
    // The focus starts on the first picker, so no default frame is drawn on this button yet.
    EXPECT_FALSE(Window->Button1->isDefault());
    Window->Button1->setFocus();
    EXPECT_TRUE(Window->Button1->isDefault());
    Window->Button2->setFocus();
    // The mark moves with the focus: the first button has to lose it when the second gains it.
    EXPECT_FALSE(Window->Button1->isDefault());
    EXPECT_TRUE(Window->Button2->isDefault());
}

// The scaling rule with the font really drawn. At 96 dpi the bitmap "MS Sans
// Serif" keeps every figure of the tables; elsewhere the font's characters
// are as high as the scaled height asks for, and the controls follow the
// measured height n of its "0": position and far edges times n / 13.
TEST(Form1Scaling, FontAndControlsFollowTheResolutionWithTheRealFont)
{
    struct Case {
        int Dpi;
        const char* Family;
        // At 120 dpi, 11 * 120 / 96 = 13.75 gives 14; at 192 dpi it is exactly 22.
        int CharacterHeight;   // -11 * dpi / 96, halves away from zero
        int TextHeight;        // n, as measured in that font
        // Edges are scaled and the size is their difference. For n = 14, left is 344 * 14 / 13 =
        // 370 and right is 419 * 14 / 13 = 451, which leaves a width of 81; top 233 and bottom 260
        // leave 27.
        QRect Button2;         // 344, 216, 75 x 25 scaled by n / 13
        int PickerHeight;      // 8 + n, not scaled
        int Label2Width;       // its text in that font
    };
    const Case Cases[] = {
        {96, "MS Sans Serif", 11, 13, {344, 216, 75, 25}, 21, 166},
        {120, "Tahoma", 14, 14, {370, 233, 81, 27}, 22, 210},
        {144, "Tahoma", 17, 17, {450, 282, 98, 33}, 25, 255}, // -16.5 rounds to -17
        {192, "Tahoma", 22, 22, {582, 366, 127, 42}, 30, 330},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Dpi);
        // Built straight from the description with the resolution as an argument, so no screen of
        // that resolution is needed. The named handlers are left empty: activation and clicks do
        // nothing.
        TForm Form(Form1Description, {{"FormActivate", {}}, {"Button1Click", {}}, {"Button2Click", {}}}, C.Dpi);
        const QFontMetrics Metrics(Form.font());
        EXPECT_EQ(Form.font().family().toStdString(), C.Family);
        // The ascent of a 13 pixel bitmap cell is its 11 pixel character height.
        EXPECT_EQ(C.Dpi == 96 ? Metrics.ascent() : Form.font().pixelSize(), C.CharacterHeight);
        EXPECT_EQ(Metrics.height(), C.TextHeight);
        EXPECT_EQ(BoundsOf(Form.FindComponent("Button2")), C.Button2);
        const QRect Picker = BoundsOf(Form.FindComponent("DateTimePicker2"));
        EXPECT_EQ(Picker.height(), C.PickerHeight);
        // At n = 14 the corner 208, 32 becomes 224, 34. The position is scaled although the height
        // is not.
        EXPECT_EQ(Picker.topLeft(), QPoint(MulDiv(208, C.TextHeight, 13), MulDiv(32, C.TextHeight, 13)));
        const QRect Label2 = BoundsOf(Form.FindComponent("Label2"));
        // The width is measured and not scaled: 166 * 14 / 13 would give 179, but the text needs
        // 210 in the other font.
        EXPECT_EQ(Label2, QRect(MulDiv(8, C.TextHeight, 13), MulDiv(16, C.TextHeight, 13), C.Label2Width, C.TextHeight));
        EXPECT_EQ(BoundsOf(Form.FindComponent("Image1")).topLeft(),
                  QPoint(MulDiv(16, C.TextHeight, 13), MulDiv(104, C.TextHeight, 13)));
    }
}

TEST(Form1Scaling, WindowKeepsItsPlaceAndGrownSegmentsShowTheirPictureUnstretched)
{
    TForm Form(Form1Description, {{"FormActivate", {}}, {"Button1Click", {}}, {"Button2Click", {}}}, 192);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // The same frame as at 96 dpi: only what is inside the window grows.
    EXPECT_EQ(Form.frameGeometry(), QRect(209, 339, 440, 290));
    // Button2 now ends at 419 * 22 / 13 = 709, far beyond the window's 440.
    EXPECT_TRUE(Form.horizontalScrollBar()->isVisible());
    // Image1 grows to 17 x 34; its 10 x 20 picture stays at its top-left corner.
    const QRect Segment = BoundsOf(Form.FindComponent("Image1"));
    // With n = 22 the left edge 16 becomes 27 and the right edge 26 becomes 44, so the width is
    // 17; top 104 becomes 176 and bottom 124 becomes 210, so the height is 34.
    ASSERT_EQ(Segment, QRect(27, 176, 17, 34));
    SetVisible(Form.FindComponent("Image1"), true);
    const QImage Shot = Form.ClientArea()->grab(Segment).toImage();
    EXPECT_EQ(Shot.pixel(0, 0) & 0xFFFFFFu, 0xFC1F02u);
    // The last pixel of the 10 x 20 picture. The two checks after it look one pixel further right
    // and one further down, where a stretched picture would still show the colour.
    EXPECT_EQ(Shot.pixel(9, 19) & 0xFFFFFFu, 0xFC1F02u);
    EXPECT_NE(Shot.pixel(10, 19) & 0xFFFFFFu, 0xFC1F02u);
    EXPECT_NE(Shot.pixel(9, 20) & 0xFFFFFFu, 0xFC1F02u);
}
