/*
 * Exercises the path from a source score's tempo and metre entries to the song's events. Tempos
 * are sorted, reduced to one per tick and held to their range in a single call. Metres are placed
 * by bar number: entries before the start are resolved, the last one in each bar is kept, and bars
 * are then turned into ticks. Repairs are reported as notices in the fixture's document, where
 * they pile up until a test clears them.
 */
#include "import/source/source_tempo_metre.h"

#include "base/app_language.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source/source_notice_kinds.h"
#include "model/music_document.h"

#include <cmath>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// "key@tick: text" for every place, in notice order, for compact expectations.
QStringList placesOf(const MusicDocument &document)
{
    QStringList places;
    for (const ImportNotice &notice : document.importNotices) {
        // Tempo and metre apply to the whole song, so a notice that names a track is a failure.
        EXPECT_FALSE(notice.trackIndex) << notice.kind.key.toStdString();
        for (const ImportNotice::Place &place : notice.places)
            places.append(QStringLiteral("%1@%2: %3")
                              .arg(notice.kind.key)
                              .arg(place.tick)
                              .arg(place.text.value_or(QString())));
    }
    return places;
}

// Reduces events to tick and bpm, so that a whole list can be compared at once with the expected
// pairs.
QList<std::pair<int64_t, double>> asPairs(const QList<TempoEvent> &events)
{
    QList<std::pair<int64_t, double>> pairs;
    for (const TempoEvent &e : events)
        pairs.append({e.tick, e.bpm});
    return pairs;
}

// Holds the document that collects the notices. The language is set again before each test because
// it is shared by the whole program, and one test below switches it to English.
class SourceTempoMetreTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        document.importNotices.clear();
    }
    MusicDocument document;
};

TEST_F(SourceTempoMetreTest, TempoDuplicatesTakeTheLastAndClampsAreReported)
{
    // Zero, negative, missing and infinite tempos become 120. Positive ones are held between 1 and
    // 1000. A notice shows the source value in short form, so 1000.5 appears as 1e+03 beside the
    // 1000 that is used. In the last row the duplicate notice already names the clamped result:
    // 100 and 2500 at one tick give 1000, not 2500.
    struct Case {
        QList<SourceTempoEntry> entries;
        QList<std::pair<int64_t, double>> events;
        QStringList places;
    } cases[] = {
        {{}, {}, {}},
        {{{0, 100}, {0, 130}},
         {{0, 130}},
         {QStringLiteral("sourceTempoDuplicate@0: 100・130 ⇒ 130")}},
        {{{0, 130}, {0, 100}},
         {{0, 100}},
         {QStringLiteral("sourceTempoDuplicate@0: 130・100 ⇒ 100")}},
        // Two values that both become 120 are no duplicate; only the last is judged.
        {{{0, 0}, {0, -5}}, {{0, 120}}, {QStringLiteral("sourceTempoClamped@0: -5 ⇒ 120")}},
        {{{0, 1000}}, {{0, 1000}}, {}},
        {{{0, 1000.5}}, {{0, 1000}}, {QStringLiteral("sourceTempoClamped@0: 1e+03 ⇒ 1000")}},
        {{{0, 0.5}}, {{0, 1}}, {QStringLiteral("sourceTempoClamped@0: 0.5 ⇒ 1")}},
        {{{0, std::nullopt}}, {{0, 120}}, {QStringLiteral("sourceTempoClamped@0: ? ⇒ 120")}},
        {{{0, INFINITY}}, {{0, 120}}, {QStringLiteral("sourceTempoClamped@0: ? ⇒ 120")}},
        {{{0, -0.0}}, {{0, 120}}, {QStringLiteral("sourceTempoClamped@0: 0 ⇒ 120")}},
        // Sorted by tick; within a run the duplicate is told before the clamp.
        {{{1920, 100}, {0, 90}, {1920, 2500}},
         {{0, 90}, {1920, 1000}},
         {QStringLiteral("sourceTempoDuplicate@1920: 100・2500 ⇒ 1000"),
          QStringLiteral("sourceTempoClamped@1920: 2500 ⇒ 1000")}},
    };
    for (const Case &c : cases) {
        // Without this the notices of earlier rows would be counted in this one.
        document.importNotices.clear();
        EXPECT_EQ(asPairs(sanitizedSourceTempos(c.entries, document)), c.events);
        EXPECT_EQ(placesOf(document), c.places);
    }
}

TEST_F(SourceTempoMetreTest, MetresBeforeTheStartMoveToBarZeroOrAreDropped)
{
    const SourceMeterEntry early{-2, 4, 4};
    const SourceMeterEntry late{-1, 3, 4};
    const SourceMeterEntry later{1, 2, 4};

    // With nothing written at bar 0, the latest metre before the start takes its place: 3/4 moves
    // from bar -1 to bar 0. The 4/4 of bar -2 is dropped and is the only one reported, at tick 0
    // with its original bar number.
    const QList<SourceMeterEntry> moved = resolveMetersBeforeStart({early, late, later}, document);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0].bar, 0);
    EXPECT_EQ(moved[0].n, 3);
    EXPECT_EQ(moved[1].bar, 1);
    EXPECT_EQ(placesOf(document),
              QStringList{QStringLiteral("sourceMeterBeforeStart@0: 4/4（小節の番号 -2）")});

    // With a metre of its own at bar 0, every earlier one is unused.
    document.importNotices.clear();
    const QList<SourceMeterEntry> kept =
        resolveMetersBeforeStart({early, late, SourceMeterEntry{0, 6, 8}}, document);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].n, 6);
    // value(0) gives an empty notice when the list is empty, so a missing notice fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(document.importNotices.value(0).count, 2);

    // The wording is stored in the place as text, so the metres are resolved again after the
    // switch.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    document.importNotices.clear();
    resolveMetersBeforeStart({early, late, SourceMeterEntry{0, 6, 8}}, document);
    EXPECT_EQ(document.importNotices[0].places[0].text, QStringLiteral("4/4 (measure number -2)"));
}

TEST_F(SourceTempoMetreTest, MetresBecomeSignaturesAtTheTicksOfTheirBars)
{
    // Runs the last two steps together, with 480 ticks to a quarter note, so a 4/4 bar has 1920
    // ticks. In the first call bar 2 falls at 2 × 1920 = 3840, and bar 5 comes three 3/4 bars
    // later, at 3840 + 3 × 1440 = 8160. Notices go to the fixture's document and add up over
    // several runs.
    const auto run = [&](const QList<SourceMeterEntry> &entries) {
        QList<std::tuple<int64_t, int64_t, int64_t>> result;
        for (const TimeSignatureEvent &e :
             timeSignaturesFromMeters(lastMeterPerBar(entries), 480, document))
            result.append({e.tick, e.numerator, e.denominator});
        return result;
    };
    using Sig = std::tuple<int64_t, int64_t, int64_t>;

    // The last metre written in a bar wins; equal texts are no duplicate.
    EXPECT_EQ(run({{0, 4, 4}, {2, 4, 4}, {2, 3, 4}, {5, 2, 4}, {5, 2, 4}}),
              (QList<Sig>{{0, 4, 4}, {3840, 3, 4}, {3840 + 3 * 1440, 2, 4}}));
    // Only bar 2 is reported: bar 5 holds 2/4 twice, and nothing is lost by keeping one of them.
    EXPECT_EQ(placesOf(document),
              QStringList{QStringLiteral("sourceMeterDuplicate@3840: 4/4・3/4 ⇒ 3/4")});

    // Bar lengths follow the metre in force.
    document.importNotices.clear();
    // An eighth has 240 ticks, so the 6/8 bar ends at 6 × 240 = 1440.
    EXPECT_EQ(run({{0, 6, 8}, {1, 4, 4}}), (QList<Sig>{{0, 6, 8}, {1440, 4, 4}}));
    // The shortest bar here is one thirty-second note, 1920 / 32 = 60 ticks.
    EXPECT_EQ(run({{0, 1, 32}, {1, 4, 4}}), (QList<Sig>{{0, 1, 32}, {60, 4, 4}}));
    // Bar 1,000,000 would fall at tick 1,920,000,000, so it is held to the ceiling of 268'435'455,
    // without a notice.
    EXPECT_EQ(run({{0, 4, 4}, {1'000'000, 3, 4}}), (QList<Sig>{{0, 4, 4}, {268'435'455, 3, 4}}));
    EXPECT_TRUE(document.importNotices.isEmpty());

    // Values the song cannot hold are repaired; the reader's own entries quietly.
    EXPECT_EQ(run({{0, 7, 3}}), (QList<Sig>{{0, 7, 4}}));
    // A fractional 4.5 becomes 4 and a missing denominator becomes 4. This repair joins the notice
    // left by the previous run, hence one notice with a count of 2.
    EXPECT_EQ(run({{0, 4.5, std::nullopt}}), (QList<Sig>{{0, 4, 4}}));
    ASSERT_EQ(document.importNotices.size(), 1);
    EXPECT_EQ(document.importNotices[0].kind.key, QStringLiteral("meterClamped"));
    EXPECT_EQ(document.importNotices[0].count, 2);
    document.importNotices.clear();
    SourceMeterEntry quiet{0, 7, 3};
    // The same 7/3 as above is still repaired to 7/4, but an entry marked quiet leaves no notice.
    quiet.quiet = true;
    EXPECT_EQ(run({quiet}), (QList<Sig>{{0, 7, 4}}));
    EXPECT_TRUE(document.importNotices.isEmpty());
}

TEST_F(SourceTempoMetreTest, ExtremeBarsSaturateInsteadOfOverflowing)
{
    // One 64/1 bar at this resolution would have 256 × 10^18 ticks, far more than a 64-bit integer
    // holds, so even a single bar length has to saturate. The negative bar is passed in directly,
    // without the step that resolves metres before the start, and its tick must still land in
    // range.
    QList<SourceMeterEntry> entries{{0, 64, 1}, {268'435'455, 64, 1}, {-268'435'455, 4, 4}};
    const QList<TimeSignatureEvent> events =
        timeSignaturesFromMeters(entries, 1'000'000'000'000'000'000, document);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[1].tick, 268'435'455);
    EXPECT_GE(events[2].tick, 0);
    EXPECT_LE(events[2].tick, 268'435'455);
}

} // namespace
} // namespace orvel
