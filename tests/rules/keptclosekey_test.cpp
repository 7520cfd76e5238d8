// Alt+F4 whose press the compositor kept, over every way of pressing and
// releasing Alt, F4 and another key up to eight events long: once through a
// compositor that passes every key on (X, weston), once through one that
// keeps F4's press while Alt is down (mutter on Wayland); and the chord as
// each compositor passes it to the open calendar, one row per way.

#include "keptclosekey.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TKeyEvent {
    TChordKey Key;
    bool Pressed;
};

constexpr int MaxEvents = 8;

std::string Describe(const std::vector<TKeyEvent>& Events)
{
    static const char* const Names[] = {"Alt", "F4", "X"};
    std::string Text;
    for (const TKeyEvent& Event : Events)
        Text += std::string(Names[Event.Key]) + (Event.Pressed ? "v " : "^ ");
    return Text;
}

// Every sequence a keyboard can send: a key is released only while down and
// pressed only while up.
void ForEachSequence(std::vector<TKeyEvent>& Events, std::array<bool, 3>& Down,
                     const std::function<void(const std::vector<TKeyEvent>&)>& Visit)
{
    Visit(Events);
    if (Events.size() == MaxEvents)
        return;
    for (TChordKey Key : {ckAlt, ckF4, ckOther}) {
        Events.push_back({Key, !Down[Key]});
        Down[Key] = !Down[Key];
        ForEachSequence(Events, Down, Visit);
        Down[Key] = !Down[Key];
        Events.pop_back();
    }
}

// Passes Events through a compositor that keeps F4's press while Alt is down
// (or through one that keeps nothing) into the model; whether every answer is
// the expected one: true exactly at the release of a kept press, unless a key
// other than F4 was pressed without Alt in between and Alt has not been down
// again since.
testing::AssertionResult Judge(const std::vector<TKeyEvent>& Events, bool KeepsAltF4)
{
    TKeptCloseKey Model;
    bool AltDown = false;
    bool PressKept = false;
    bool ChordBroken = false;
    for (std::size_t Index = 0; Index < Events.size(); ++Index) {
        const TKeyEvent& Event = Events[Index];
        if (Event.Key == ckAlt) {
            AltDown = Event.Pressed;
            ChordBroken = ChordBroken && !AltDown;
        }
        bool Expected = false;
        if (Event.Key == ckF4 && Event.Pressed && KeepsAltF4 && AltDown) {
            PressKept = true;
            ChordBroken = false;
            continue;
        }
        if (Event.Key == ckOther && Event.Pressed && !AltDown)
            ChordBroken = true;
        if (Event.Key == ckF4 && !Event.Pressed) {
            Expected = PressKept && !ChordBroken;
            PressKept = false;
        }
        if (Model.Take(Event.Key, Event.Pressed, AltDown) != Expected)
            return testing::AssertionFailure() << Describe(Events) << "at event " << Index + 1 << ": expected "
                                               << Expected;
    }
    return testing::AssertionSuccess();
}

}

TEST(KeptCloseKey, OnlyTheReleaseOfAKeptAltF4PressEndsIt)
{
    std::vector<TKeyEvent> Events;
    std::array<bool, 3> Down{};
    ForEachSequence(Events, Down, [&](const std::vector<TKeyEvent>& Sequence) {
        ASSERT_TRUE(Judge(Sequence, false)) << "passing every key";
        ASSERT_TRUE(Judge(Sequence, true)) << "keeping Alt+F4";
    });
    // Released by a person (F4 first) and by xdotool's key (Alt first).
    TKeptCloseKey Person;
    EXPECT_FALSE(Person.Take(ckAlt, true, true));
    EXPECT_TRUE(Person.Take(ckF4, false, true));
    TKeptCloseKey Xdotool;
    EXPECT_FALSE(Xdotool.Take(ckAlt, true, true));
    EXPECT_FALSE(Xdotool.Take(ckAlt, false, false));
    EXPECT_TRUE(Xdotool.Take(ckF4, false, false));
}

// Each row is the key events as they arrive, in order: the key (Alt, F4, or
// X for any other), "+" where the event reports Alt held, "v" for a press or
// "^" for a release, and "!" on the one event that ends the chord; "leave"
// is the keyboard going to another window.
TEST(KeptCloseKey, TheChordInPiecesEndsAtItsOneEventAndNothingElseDoes)
{
    const struct {
        const char* Way;
        const char* Events;
    } Rows[] = {
        // mutter 48: Alt's press, then its state cleared, then F4's press.
        {"mutter 48", "Alt+v F4v! F4^ Alt^"},
        {"mutter 48, Alt's own press reported without Alt", "Altv F4v! F4^ Alt^"},
        {"mutter 48, another key pressed with Alt first", "Alt+v X+v X+^ F4v! F4^ Alt^"},
        // mutter 46 and 47 keep F4's press and pass its release.
        {"mutter 46, released by a person", "Alt+v F4+^! Alt^"},
        {"mutter 46, released by xdotool", "Alt+v Alt^ F4^!"},
        // A chord that arrives whole is the window's to close, not this rule's.
        {"X, weston", "Alt+v F4+v F4+^ Alt^"},
        {"Alt let go before F4", "Alt+v Alt^ F4v F4^"},
        {"Alt pressed in another window", "Alt+v leave F4v F4^"},
        {"F4 alone", "F4v F4^ F4v F4^"},
    };
    for (const auto& Row : Rows) {
        TKeptCloseKey Model;
        std::istringstream Events(Row.Events);
        for (std::string Event; Events >> Event;) {
            if (Event == "leave") {
                Model.KeyboardLeft();
                continue;
            }
            const TChordKey Key = Event.starts_with("Alt") ? ckAlt : Event.starts_with("F4") ? ckF4 : ckOther;
            const bool Ends = Event.ends_with('!');
            EXPECT_EQ(Model.Take(Key, Event.find('v') != std::string::npos, Event.find('+') != std::string::npos), Ends)
                << Row.Way << ": " << Row.Events << " at " << Event;
        }
    }
}
