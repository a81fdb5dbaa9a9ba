// Bars, beats and seconds from time signatures and tempo changes, against times and bar
// numbers reckoned by hand.
#include "model/SongTiming.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

constexpr int kDivision = 96; // a quarter note; a 4/4 bar is 384 ticks

// 120 per minute for two quarters, 240 for two, then 60.
TempoMap threeTempos()
{
    TempoMap tempo;
    tempo.add(384, 1'000'000); // added out of order on purpose
    tempo.add(0, 500'000);
    tempo.add(192, 250'000);
    return tempo;
}

TEST(TempoMap, SecondsAtTicksAcrossTempoChanges)
{
    const TempoMap tempo = threeTempos();
    const struct {
        Tick tick;
        double seconds;
    } cases[] = {
        {0, 0.0}, {96, 0.5}, {192, 1.0}, {288, 1.25}, {384, 1.5}, {480, 2.5}, {384 + 96 * 10, 11.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_DOUBLE_EQ(tempo.secondsAt(c.tick, kDivision), c.seconds);
        EXPECT_EQ(tempo.tickAt(c.seconds, kDivision), c.tick);
    }
    EXPECT_EQ(tempo.tickAt(1.1, kDivision), 230) << "1.0 s at 192, then 0.1 s at 384 ticks a second: 38.4 more";
}

TEST(TempoMap, WithoutChangesAQuarterIsHalfASecondUntilTheFirst)
{
    EXPECT_DOUBLE_EQ(TempoMap{}.secondsAt(960, 480), 1.0);
    TempoMap late;
    late.add(96, 1'000'000);
    EXPECT_DOUBLE_EQ(late.secondsAt(192, kDivision), 1.5);
    TempoMap twice;
    twice.add(0, 250'000);
    twice.add(0, 1'000'000); // the later at one tick wins
    twice.add(96, 0);        // no tempo
    EXPECT_DOUBLE_EQ(twice.secondsAt(192, kDivision), 2.0);
    EXPECT_THROW(TempoMap{}.secondsAt(10, 0), RuntimeFailure);
}

TEST(MeterMap, BarAndBeatOfTicks)
{
    MeterMap waltzThenJig;
    waltzThenJig.add(0, 3, 2);   // 3/4: 288 ticks a bar
    waltzThenJig.add(864, 6, 3); // 6/8 from bar 4: 288 ticks, beats of 48
    MeterMap midBar;
    midBar.add(480, 2, 2); // 2/4 on the second beat of bar 2 starts bar 3 there
    const struct {
        const char* name;
        const MeterMap& meter;
        Tick tick;
        BarBeat at;
    } cases[] = {
        {"4/4 by default", MeterMap{}, 0, {1, 1}},
        {"4/4 by default", MeterMap{}, 383, {1, 4}},
        {"4/4 by default", MeterMap{}, 384, {2, 1}},
        {"3/4", waltzThenJig, 287, {1, 3}},
        {"3/4", waltzThenJig, 576 + 96, {3, 2}},
        {"6/8", waltzThenJig, 864, {4, 1}},
        {"6/8", waltzThenJig, 864 + 48 * 5, {4, 6}},
        {"6/8", waltzThenJig, 1152, {5, 1}},
        {"2/4 mid-bar", midBar, 479, {2, 1}},
        {"2/4 mid-bar", midBar, 480, {3, 1}},
        {"2/4 mid-bar", midBar, 672 + 96, {4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.tick));
        EXPECT_EQ(c.meter.barBeatAt(c.tick, kDivision), c.at);
    }
}

TEST(MeterMap, BarsThatBeginInAStretch)
{
    MeterMap midBar;
    midBar.add(480, 2, 2);
    EXPECT_EQ(midBar.barsBetween(0, 700, kDivision),
        (std::vector<BarStart>{{0, 1}, {384, 2}, {480, 3}, {672, 4}}));
    EXPECT_EQ(midBar.barsBetween(385, 671, kDivision), (std::vector<BarStart>{{480, 3}}));
    EXPECT_EQ(midBar.barsBetween(1000, 1055, kDivision), (std::vector<BarStart>{}));
    EXPECT_EQ(midBar.barsBetween(1000, 1056, kDivision), (std::vector<BarStart>{{1056, 6}}));
}

TEST(MeterMap, SignaturesThatDescribeNoBarArePassedOver)
{
    MeterMap meter;
    meter.add(0, 0, 2); // no beats
    meter.add(0, 3, 9); // a 512th
    meter.add(0, 3, 3);
    meter.add(0, 5, 3); // the later at one tick wins
    EXPECT_EQ(meter.signatures(), (std::vector<MeterMap::Signature>{{0, 5, 3}}));
    EXPECT_EQ(meter.barBeatAt(240, kDivision), (BarBeat{2, 1})) << "5/8: 240 ticks a bar";
}

} // namespace
} // namespace tw::test
