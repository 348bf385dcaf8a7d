/*
 * Checks that sanitizedTimeSignature returns a usable meter and records each repair in the song's
 * importNotices. A missing or unusable part is replaced, and the notice quotes the source beside
 * the result.
 */
#include "model/sanitized_time_signature.h"

#include "model/music_document.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(SanitizedTimeSignatureTest, RepairsAndQuotesTheSource)
{
    struct Case {
        std::optional<int64_t> numerator;
        std::optional<int64_t> denominator;
        std::optional<QString> source;
        int64_t newNumerator;
        int64_t newDenominator;
        QString placeText;
    };
    // Numerators are clamped to 1 to 64, so 99 becomes 64, and a missing one becomes 4. A missing
    // or unsupported denominator also becomes 4. Source text is trimmed and then shortened, so the
    // padded "12/7 beats" is quoted as "12/7 b…"; without it the numbers are quoted, with ? for a
    // missing one.
    const Case cases[] = {
        {0, 3, std::nullopt, 1, 4, QStringLiteral("0/3 → 1/4")},
        {std::nullopt, 8, std::nullopt, 4, 8, QStringLiteral("?/8 → 4/8")},
        {12, 7, QStringLiteral("  12/7 beats  "), 12, 4, QStringLiteral("12/7 b… → 12/4")},
        {99, std::nullopt, std::nullopt, 64, 4, QStringLiteral("99/? → 64/4")},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), std::nullopt, 1, 4,
         QStringLiteral("-9223372036854775808/9223372036854775807 → 1/4")},
    };
    for (const Case &c : cases) {
        MusicDocument song;
        const TimeSignatureEvent result = sanitizedTimeSignature(song, 1920, c.numerator, c.denominator, c.source);
        EXPECT_EQ(result.tick, 1920);
        EXPECT_EQ(result.numerator, c.newNumerator);
        EXPECT_EQ(result.denominator, c.newDenominator);
        ASSERT_EQ(song.importNotices.size(), 1);
        const ImportNotice &notice = song.importNotices[0];
        EXPECT_EQ(notice.kind, ImportNoticeKind::meterClamped());
        EXPECT_FALSE(notice.trackIndex);
        ASSERT_EQ(notice.places.size(), 1);
        const ImportNotice::Place &place = notice.places[0];
        EXPECT_EQ(place.text, c.placeText);
        EXPECT_EQ(place.tick, 1920);
        EXPECT_FALSE(place.noteID);
        EXPECT_EQ(place.count, 1);
        // The fix on offer is 4/4 whatever the repair produced, beside the choice to keep the
        // result.
        EXPECT_EQ(place.fixes, (QList<QList<SuggestionAction>>{{SuggestionAction::setTimeSignature(1920, 4, 4)},
                                                               {SuggestionAction::keepAsIs()}}));
    }
}

TEST(SanitizedTimeSignatureTest, ValidSignaturesRecordNothingAndChangesMerge)
{
    MusicDocument song;
    const TimeSignatureEvent valid = sanitizedTimeSignature(song, 0, 3, 4);
    EXPECT_EQ(valid.numerator, 3);
    EXPECT_EQ(valid.denominator, 4);
    EXPECT_TRUE(song.importNotices.isEmpty());

    // Both repairs share a kind, so the second call adds a place to the existing notice and raises
    // its count rather than appending a notice.
    sanitizedTimeSignature(song, 0, 0, 4);
    sanitizedTimeSignature(song, 960, 5, 5);
    ASSERT_EQ(song.importNotices.size(), 1);
    EXPECT_EQ(song.importNotices[0].places.size(), 2);
    EXPECT_EQ(song.importNotices[0].count, 2);
}
