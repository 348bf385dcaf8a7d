/*
 * Compares the place texts handed out by IssuePlaceLabels with those ValidationIssue::placeLabel
 * works out directly for the same issue and ruler. One labels object is kept through each test
 * while the ruler, the language or the number of issues changes, so that a stale or mixed-up text
 * would show as a difference. The fixture restores the shared language after each test.
 */
#include "validation/issues_window/issue_place_labels.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

ValidationIssue placedAt(int64_t tick, std::optional<int64_t> endTick, int trackIndex, bool wholeSong)
{
    ValidationIssue issue;
    issue.id = ValidationIssue::freshID();
    issue.tick = tick;
    issue.endTick = endTick;
    issue.trackIndex = trackIndex;
    issue.wholeSong = wholeSong;
    return issue;
}

class IssuePlaceLabelsTest : public ::testing::Test {
  protected:
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

  private:
    // Read when the fixture object is built, which GoogleTest does anew for each test and before
    // its body changes the language.
    AppLanguage::Lang m_previous = AppLanguage::shared().language();
};

TEST_F(IssuePlaceLabelsTest, EachTextIsThePlaceLabelUnderTheRulerAndLanguageOfTheMoment)
{
    const QList<ValidationIssue> issues{
        placedAt(0, std::nullopt, 0, false),
        placedAt(1'440, std::nullopt, 0, false),  // beat 4 of bar 1 in 4/4, bar 2 in 3/4
        placedAt(1'440, std::nullopt, 3, false),  // the same tick on another track
        placedAt(1'440, std::nullopt, 3, true),   // the whole song
        placedAt(960, 4'800, 1, false),           // over several bars
        placedAt(960, 4'800, 1, true),
        placedAt(960, 1'000, 1, false),           // ends in its own bar
        placedAt(-20, std::nullopt, 0, false),    // before the song
    };
    const BarRuler common(480, {TimeSignatureEvent{0, 4, 4}});
    const BarRuler waltz(480, {TimeSignatureEvent{0, 3, 4}});
    // At 960 ticks per quarter note, tick 1440 is halfway through beat 2 instead of at beat 4.
    const BarRuler finer(960, {TimeSignatureEvent{0, 4, 4}});
    struct Moment {
        const char *what;
        const BarRuler *ruler;
        AppLanguage::Lang language;
    };
    // Back and forth, so that a text kept from before a change would show.
    const Moment moments[] = {
        {"4/4", &common, AppLanguage::Lang::Ja},
        {"the song in 3/4", &waltz, AppLanguage::Lang::Ja},
        {"its resolution doubled", &finer, AppLanguage::Lang::Ja},
        {"back to 4/4", &common, AppLanguage::Lang::Ja},
        {"in English", &common, AppLanguage::Lang::En},
        {"in Korean, in 3/4", &waltz, AppLanguage::Lang::Ko},
        {"back to Japanese", &waltz, AppLanguage::Lang::Ja},
    };
    // This object must outlive the loop; a new one for each moment could not reveal a text left
    // from an earlier one.
    IssuePlaceLabels labels;
    for (const Moment &moment : moments) {
        SCOPED_TRACE(moment.what);
        AppLanguage::shared().setLanguage(moment.language);
        // The second round asks for places already asked for under the same ruler and language, so
        // kept texts are compared as well as new ones.
        for (int ask = 0; ask < 2; ++ask) {
            for (const ValidationIssue &issue : issues)
                EXPECT_EQ(labels.of(issue, *moment.ruler), issue.placeLabel(*moment.ruler)) << issue.tick;
        }
    }
}

TEST_F(IssuePlaceLabelsTest, AListLongerThanWhatIsKeptStillTellsEachPlace)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // Four bars of 4/4 take 4 × 1920 = 7680 ticks, so the change to 6/8 falls on the start of bar
    // 5.
    const BarRuler ruler(480, {TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{7'680, 6, 8}});
    IssuePlaceLabels labels;
    // The second pass returns to the first issues after more places than kMaxKept have been asked
    // for.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < IssuePlaceLabels::kMaxKept + 500; ++i) {
            const ValidationIssue issue = placedAt(i * 120, std::nullopt, int(i % 16), false);
            // ASSERT ends the test at the first difference, where EXPECT could print thousands.
            ASSERT_EQ(labels.of(issue, ruler), issue.placeLabel(ruler)) << i;
        }
    }
}

} // namespace
} // namespace orvel
