/*
 * Checks the conversions between calendar dates, day numbers and TDateTime values, where day 0 is
 * 30 December 1899 and the time of day is added to the day number from day 0 on but subtracted
 * before it. Fixed points are pinned at compile time and a day-by-day walk ties the day numbers
 * between them together. Later tests build many of their inputs with DateFromDayNumber and
 * EncodeDateTime, so an error there shows up in several tests at once. The rounding-mode tests
 * change the floating-point state of the thread, which their fixture puts back.
 */
#include "datetime.h"
#include "daycount.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Milliseconds since midnight: 15 * 3600000 + 21 * 60000 + 15218 = 55275218. The two times lie
// 7625 ms apart, so differences between them are never quite whole days.
constexpr int BirthTimeOfDay = 55275218;    // 15:21:15.218, the birth picker's time
constexpr int TargetTimeOfDay = 55282843;   // 15:21:22.843, the target picker's time
constexpr TDateTime BirthAtStart = 29967.63975946759;    // 16 January 1982 15:21:15.218
constexpr TDateTime TargetAtStart = 39559.63984771991;   // 21 April 2008 15:21:22.843

static_assert(DayNumber({1899, 12, 30}) == 0);
static_assert(DayNumber({1899, 12, 29}) == -1);
static_assert(DayNumber({1899, 12, 31}) == 1);
static_assert(DayNumber({1900, 1, 1}) == 2);
static_assert(DayNumber({1982, 1, 16}) == 29967);
static_assert(DayNumber({2008, 4, 21}) == 39559);
static_assert(DayNumber({1, 1, 1}) == FirstDayNumber && FirstDayNumber == -693593);
static_assert(DayNumber({9999, 12, 31}) == LastDayNumber && LastDayNumber == 2958465);
static_assert(DateFromDayNumber(FirstDayNumber) == TCalendarDate{1, 1, 1});
static_assert(DateFromDayNumber(LastDayNumber) == TCalendarDate{9999, 12, 31});
static_assert(DateFromDayNumber(-1) == TCalendarDate{1899, 12, 29});
static_assert(EarliestDateTime == FirstDayNumber);
// The last representable time is one millisecond before midnight, about 0.0000000116 of a day, so
// its fraction is checked between bounds instead of against a rounded literal.
static_assert(LatestDateTime < LastDayNumber + 1 && LatestDateTime > LastDayNumber + 0.9999999);

TEST(CalendarDate, ValidityAcceptsAnyInt)
{
    struct Case {
        int Year, Month, Day;
        bool Valid;
    };
    const Case Cases[] = {
        {1, 1, 1, true},
        {9999, 12, 31, true},
        {0, 12, 31, false},
        {10000, 1, 1, false},
        {2000, 2, 29, true},    // divisible by 400
        {1900, 2, 29, false},   // a century that is not
        {2024, 2, 29, true},
        {2023, 2, 29, false},
        {2023, 4, 31, false},
        {2023, 12, 31, true},
        {2023, 0, 1, false},
        {2023, 13, 1, false},
        {2023, 1, 0, false},
        {2023, 1, 32, false},
        {INT_MIN, INT_MIN, INT_MIN, false},
        {INT_MAX, INT_MAX, INT_MAX, false},
        {2023, INT_MAX, 1, false},
        {2023, 1, INT_MAX, false},
        {2023, 1, INT_MIN, false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(IsValidDate(C.Year, C.Month, C.Day), C.Valid) << C.Year << '-' << C.Month << '-' << C.Day;
}

// Steps with IsValidDate alone and never asks DayNumber, so the walk below has a reference of its
// own. From 28 February 1900 the 29th is invalid and the month is below 12, which gives 1 March.
// Date must be valid; the year is not capped at 9999.
TCalendarDate nextDay(TCalendarDate Date)
{
    if (IsValidDate(Date.Year, Date.Month, Date.Day + 1))
        return {Date.Year, Date.Month, Date.Day + 1};
    if (Date.Month < 12)
        return {Date.Year, Date.Month + 1, 1};
    return {Date.Year + 1, 1, 1};
}

// 1601 to 2000 holds every kind of year: common, leap, 1700-1900 skipped, 2000 kept.
TEST(DayNumber, WalksOneFourHundredYearCycleDayByDay)
{
    TCalendarDate Date{1601, 1, 1};
    std::int64_t Day = DayNumber(Date);
    // 400 * 365 days plus 97 leap days make 146097. ASSERT ends the walk at the first mismatch, as
    // one slip would shift every later day too.
    for (int I = 0; I < 146097; ++I) {
        ASSERT_EQ(DayNumber(Date), Day) << Date.Year << '-' << Date.Month << '-' << Date.Day;
        ASSERT_EQ(DateFromDayNumber(Day), Date) << Day;
        Date = nextDay(Date);
        ++Day;
    }
    // Guards the reference itself: had nextDay skipped or repeated a date, the walk would not end
    // exactly here.
    EXPECT_EQ(Date, (TCalendarDate{2001, 1, 1}));
}

TEST(DayNumber, RoundTripsAtTheEndsOfTheRange)
{
    // 800 days take in two changes of year at either end. A round trip alone would miss an offset
    // shared by both functions; the static assertions above rule that out.
    for (std::int64_t Day = FirstDayNumber; Day < FirstDayNumber + 800; ++Day)
        ASSERT_EQ(DayNumber(DateFromDayNumber(Day)), Day);
    for (std::int64_t Day = LastDayNumber - 800; Day <= LastDayNumber; ++Day)
        ASSERT_EQ(DayNumber(DateFromDayNumber(Day)), Day);
}

TEST(EncodeDateTime, EncodesBothSidesOfDayZero)
{
    struct Case {
        TCalendarDate Date;
        int MsOfDay;
        TDateTime Value;
    };
    // 6:00 is 21600000 / 86400000 = 0.25 of a day, so on day -1 the value is -1 - 0.25 = -1.25,
    // not -0.75. The comparison is exact, without the tolerance of EXPECT_DOUBLE_EQ, so each
    // literal must be the very double that the encoder returns.
    const Case Cases[] = {
        {{1982, 1, 16}, 0, 29967},
        {{2008, 4, 21}, 0, 39559},
        {{2023, 3, 15}, 21600000, 45000.25},
        {{1899, 12, 31}, 21600000, 1.25},
        {{1899, 12, 29}, 21600000, -1.25},   // the fraction points away from day 0
        {{1899, 12, 30}, 21600000, 0.25},
        {{1899, 12, 29}, BirthTimeOfDay, -1.6397594675925926},
        {{1982, 1, 16}, BirthTimeOfDay, BirthAtStart},
        {{2008, 4, 21}, TargetTimeOfDay, TargetAtStart},
        {{1, 1, 1}, 0, EarliestDateTime},
        {{9999, 12, 31}, MsPerDay - 1, LatestDateTime},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(EncodeDateTime(C.Date, C.MsOfDay), C.Value) << C.Date.Year << '-' << C.Date.Month << '-' << C.Date.Day;
    EXPECT_EQ(EncodeDateTime({1899, 12, 30}, BirthTimeOfDay), 0.6397594675925926);
}

TEST(EncodeDateTime, NoValueLiesBetweenMinusOneAndZero)
{
    // 0 ms is left out because midnight encodes to exactly 0 and -1, which the strict comparisons
    // would reject.
    for (int Ms : {1, 1000, 43200000, MsPerDay - 1}) {
        EXPECT_GT(EncodeDateTime({1899, 12, 30}, Ms), 0);
        EXPECT_LT(EncodeDateTime({1899, 12, 29}, Ms), -1);
    }
}

// Days where the double's grid is coarsest (the ends of the range) and around day 0.
const std::int64_t RoundTripDays[] = {FirstDayNumber, FirstDayNumber + 1, -36522, -2, -1, 0, 1, 2,
                                      29967, 39559, 1048576, LastDayNumber - 1, LastDayNumber};

TEST(DecodeDateTime, IsExactToTheMillisecondThroughoutTheDay)
{
    for (const std::int64_t Day : RoundTripDays) {
        const TCalendarDate Date = DateFromDayNumber(Day);
        // A prime stride reaches every sub-second phase; the last steps cover the carry into the next day.
        std::vector<int> Times;
        for (int Ms = 0; Ms < MsPerDay; Ms += 997)
            Times.push_back(Ms);
        for (int Ms = MsPerDay - 1000; Ms < MsPerDay; ++Ms)
            Times.push_back(Ms);
        // Near day 2958465 neighbouring doubles are 2^-31 of a day apart, about 0.04 ms. An
        // encoded time can thus lie slightly below its millisecond, and decoding has to round to
        // the nearest one; cutting off would lose a millisecond.
        for (const int Ms : Times) {
            const TCalendarDateTime Decoded = DecodeDateTime(EncodeDateTime(Date, Ms));
            ASSERT_EQ(Decoded.Date, Date) << Day << ' ' << Ms;
            ASSERT_EQ(Decoded.MsOfDay, Ms) << Day << ' ' << Ms;
        }
    }
}

TEST(DecodeDateTime, TakesOtherValuesToTheNearestValidOne)
{
    struct Case {
        TDateTime Value;
        TCalendarDate Date;
        int MsOfDay;
    };
    // Just above -2 the value reads as day -1 with nearly 24 hours. The nearest valid value is -2
    // itself, midnight of 28 December, although the clock would run on into the 30th. Minus
    // infinity gives the last millisecond of year 1's first day, since before day 0 later times
    // have lower values. Converting 1e300, an infinity or NaN straight to an integer would be
    // undefined behaviour.
    const Case Cases[] = {
        {BirthAtStart, {1982, 1, 16}, BirthTimeOfDay},
        {TargetAtStart, {2008, 4, 21}, TargetTimeOfDay},
        {-1.25, {1899, 12, 29}, 21600000},
        {-0.25, {1899, 12, 30}, 21600000},   // between -1 and 0: day 0 with that time
        {-0.0, {1899, 12, 30}, 0},
        {std::nextafter(2.0, 0.0), {1900, 1, 1}, 0},      // rounds up into the next day
        {std::nextafter(-2.0, 0.0), {1899, 12, 28}, 0},   // and before day 0 into the earlier one
        {1e300, {9999, 12, 31}, MsPerDay - 1},
        {std::numeric_limits<double>::infinity(), {9999, 12, 31}, MsPerDay - 1},
        {-std::numeric_limits<double>::infinity(), {1, 1, 1}, MsPerDay - 1},
        {std::numeric_limits<double>::quiet_NaN(), {1899, 12, 30}, 0},
    };
    for (const Case& C : Cases) {
        const TCalendarDateTime Decoded = DecodeDateTime(C.Value);
        EXPECT_EQ(Decoded.Date, C.Date) << C.Value;
        EXPECT_EQ(Decoded.MsOfDay, C.MsOfDay) << C.Value;
    }
}

TEST(ReplaceDatePart, KeepsTheTimeOfDayOnBothSidesOfDayZero)
{
    const TCalendarDate Dates[] = {{1982, 1, 16}, {1899, 12, 29}, {1899, 12, 30}, {1899, 12, 31},
                                   {1, 1, 1},     {9999, 12, 31}, {1800, 6, 15}};
    for (const TCalendarDate& From : Dates) {
        for (const TCalendarDate& To : Dates) {
            const TDateTime Moved = ReplaceDatePart(EncodeDateTime(From, BirthTimeOfDay), To);
            // Shifting the value by the difference in days fails across day 0: 29967.63976 - 29968
            // is -0.36024, where -1.63976 is due. Exact equality also demands that a value from
            // year 9999 does not pass its coarser grid on to the new date.
            EXPECT_EQ(Moved, EncodeDateTime(To, BirthTimeOfDay)) << From.Year << " -> " << To.Year;
            EXPECT_EQ(DecodeDateTime(Moved).MsOfDay, BirthTimeOfDay);
        }
    }
    EXPECT_EQ(ReplaceDatePart(BirthAtStart, {1899, 12, 29}), -1.6397594675925926);
    EXPECT_EQ(ReplaceDatePart(-1.6397594675925926, {1982, 1, 16}), BirthAtStart);
}

TEST(CountDays, CountsWholeDaysWithHalvesToEven)
{
    struct Case {
        TDateTime Birth, Target;
        std::int64_t DayCount;
    };
    // The first row differs by 9592.0000883 days. The quarter-day values are exact in binary, so
    // their differences are true halves. Across day 0 a plain subtraction gives 39559.63985 +
    // 1.63976 = 39561.27961, while the calendar distance is 39560.
    const Case Cases[] = {
        {BirthAtStart, TargetAtStart, 9592},   // the pickers' initial values
        {TargetAtStart, TargetAtStart, 0},
        {TargetAtStart, BirthAtStart, -9592},
        {45000.25, 45002.75, 2},    // 2.5: halves go to the even neighbour
        {45000.25, 45003.75, 4},    // 3.5
        {45002.75, 45000.25, -2},   // -2.5
        {45003.75, 45000.25, -4},   // -3.5
        // 29 December 1899 15:21:15.218 to 21 April 2008: the calendar distance,
        // not one more as a plain difference of the two values would give.
        {-1.6397594675925926, TargetAtStart, 39560},
        {TargetAtStart, -1.6397594675925926, -39560},
        {EarliestDateTime, LastDayNumber, 3652058},
        {LastDayNumber, EarliestDateTime, -3652058},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CountDays(C.Birth, C.Target), C.DayCount) << C.Birth << " -> " << C.Target;
}

// With the pickers' times of day every difference is whole days plus or minus 0.0000882523.
TEST(CountDays, EqualsTheCalendarDistanceAcrossDayZero)
{
    std::vector<std::int64_t> Days;
    for (std::int64_t Day = -400; Day <= 400; ++Day)
        Days.push_back(Day);
    Days.insert(Days.end(), {FirstDayNumber, -36522, 39559, LastDayNumber});
    // The first pass puts the difference just above a whole number of days, the second just below,
    // where cutting off instead of rounding would lose a day. Only the first element has to name
    // std::pair for the list's type to be deduced.
    for (const auto& [BirthMs, TargetMs] : {std::pair{BirthTimeOfDay, TargetTimeOfDay}, {TargetTimeOfDay, BirthTimeOfDay}}) {
        for (const std::int64_t BirthDay : Days) {
            const TDateTime Birth = EncodeDateTime(DateFromDayNumber(BirthDay), BirthMs);
            for (const std::int64_t TargetDay : Days) {
                const TDateTime Target = EncodeDateTime(DateFromDayNumber(TargetDay), TargetMs);
                ASSERT_EQ(CountDays(Birth, Target), TargetDay - BirthDay) << BirthDay << " -> " << TargetDay;
            }
        }
    }
}

// Times on a 3-hour grid are exact in binary, so the difference is exact and
// must round like the millisecond difference, halves to even, wherever day 0 lies.
TEST(CountDays, RoundsTheElapsedTimeOnEitherSideOfDayZero)
{
    constexpr int Step = MsPerDay / 8;
    for (std::int64_t BirthDay = -40; BirthDay <= 40; ++BirthDay) {
        for (std::int64_t TargetDay = -40; TargetDay <= 40; ++TargetDay) {
            for (int BirthMs = 0; BirthMs < MsPerDay; BirthMs += Step) {
                for (int TargetMs = 0; TargetMs < MsPerDay; TargetMs += Step) {
                    // The 64-bit day numbers widen the product: 80 days are 6912000000 ms, too
                    // many for a 32-bit int.
                    const std::int64_t Elapsed = (TargetDay - BirthDay) * MsPerDay + TargetMs - BirthMs;
                    std::int64_t Expected = Elapsed / MsPerDay;
                    const std::int64_t Rest = Elapsed % MsPerDay;
                    // Division cuts towards zero and the remainder keeps the sign of Elapsed. For
                    // -1.5 days Expected is -1 and Rest -43200000, an exact half beside an odd
                    // number, so the result moves on to -2; 2.5 days stay at 2. The test is != 0
                    // because -1 % 2 is -1.
                    if (2 * std::abs(Rest) > MsPerDay || (2 * std::abs(Rest) == MsPerDay && Expected % 2 != 0))
                        Expected += Rest < 0 ? -1 : 1;
                    const TDateTime Birth = EncodeDateTime(DateFromDayNumber(BirthDay), BirthMs);
                    const TDateTime Target = EncodeDateTime(DateFromDayNumber(TargetDay), TargetMs);
                    ASSERT_EQ(CountDays(Birth, Target), Expected)
                        << BirthDay << '+' << BirthMs << " -> " << TargetDay << '+' << TargetMs;
                }
            }
        }
    }
}

class RoundingMode : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so no later test in the process inherits a changed
    // mode.
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

TEST_F(RoundingMode, DoesNotChangeTheDayCountAndIsRestored)
{
    const std::pair<TDateTime, TDateTime> Pairs[] = {
        {BirthAtStart, TargetAtStart}, {45000.25, 45002.75}, {45000.25, 45003.75},
        {-1.6397594675925926, TargetAtStart}, {EarliestDateTime, LastDayNumber}, {TargetAtStart, BirthAtStart},
    };
    for (const int Mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (const auto& [Birth, Target] : Pairs) {
            // The reference must be taken while the mode is still to nearest. Without the reset
            // further down, the next pair would compare a result in Mode with itself.
            const std::int64_t Nearest = CountDays(Birth, Target);
            std::fesetround(Mode);
            const std::int64_t InMode = CountDays(Birth, Target);
            EXPECT_EQ(std::fegetround(), Mode);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(InMode, Nearest) << Mode << ": " << Birth << " -> " << Target;
        }
    }
}

TEST_F(RoundingMode, IsSetToNearestAtStartUp)
{
    // To nearest is the usual mode at program start, so without this change the test would pass
    // even if SetupNumericEnvironment did nothing.
    std::fesetround(FE_UPWARD);
    SetupNumericEnvironment();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(FormatDayCount, WritesPlainDigitsAfterTheLabel)
{
    struct Case {
        std::int64_t DayCount;
        const char* Text;
    };
    // The long counts would reveal digit grouping. INT64_MIN has no positive counterpart in 64
    // bits, so its digits cannot be had by negating it first.
    const Case Cases[] = {
        {9592, "Количество дней между датами 9592"},
        {0, "Количество дней между датами 0"},
        {-9592, "Количество дней между датами -9592"},   // the sign directly before the digits
        {3652058, "Количество дней между датами 3652058"},
        {-3652058, "Количество дней между датами -3652058"},
        {123456789012345, "Количество дней между датами 123456789012345"},
        {INT64_MIN, "Количество дней между датами -9223372036854775808"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatDayCount(C.DayCount), C.Text);
}

}
