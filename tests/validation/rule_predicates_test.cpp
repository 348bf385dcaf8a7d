// The score check's selections: what each keeps, in its input's order.
#include "validation/rule_predicates.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The pitch doubles as the note's tag, since it is what `pitches` reads back, so notes in one list
// need different pitches. Leaving out `sourcePhonemes` means that no phonemes were given, which is
// not the same as an empty string.
NoteEvent predicateNote(int64_t pitch, const QString &lyric = QStringLiteral("あ"),
               std::optional<QString> sourcePhonemes = std::nullopt)
{
    NoteEvent n(0, 480, 60, 100, lyric, false, false, std::move(sourcePhonemes));
    n.pitch = pitch; // a plain value may hold any number
    return n;
}

// Keeps the order of the list, so comparing the result checks both which notes were chosen and
// their sequence.
QList<int64_t> pitches(const QList<NoteEvent> &notes)
{
    QList<int64_t> out;
    for (const NoteEvent &n : notes)
        out.append(n.pitch);
    return out;
}

// The number is clamped to 0..127 before it is named, so -5 reads as 0 and 200 as 127. The int64
// extremes must give the same names as those ends.
TEST(RulePredicatesTest, PitchNamesAreClampedToTheMidiRange)
{
    const struct {
        int64_t pitch;
        const char *name;
    } cases[] = {{-5, "C-1"}, {0, "C-1"}, {23, "B0"}, {60, "C4"}, {61, "C#4"}, {127, "G9"},
                 {200, "G9"}, {INT64_MIN, "C-1"}, {INT64_MAX, "G9"}};
    for (const auto &c : cases)
        EXPECT_EQ(RulePredicates::pitchName(c.pitch), QString::fromLatin1(c.name)) << c.pitch;
}

TEST(RulePredicatesTest, NoteSelections)
{
    const QList<NoteEvent> notes = {
        predicateNote(60, QStringLiteral("ka"), QStringLiteral("ka")),   // the file's phonemes as lyric
        predicateNote(61, QStringLiteral("ka"), std::nullopt),           // no phonemes given
        predicateNote(62, QString(), QString()),                         // empty phonemes, empty lyric
        predicateNote(22, QStringLiteral(" \n\t")),                      // only white space: no lyric
        predicateNote(INT64_MAX, QStringLiteral("い")),
        predicateNote(INT64_MIN, QStringLiteral("う")),
    };
    // The lyric has to equal the phonemes and hold something: the note at 62 has both empty and is
    // not selected.
    EXPECT_EQ(pitches(RulePredicates::notesWithPhonemeLyrics(notes)), QList<int64_t>{60});
    EXPECT_EQ(pitches(RulePredicates::notesWithLyrics(notes)),
              (QList<int64_t>{60, 61, INT64_MAX, INT64_MIN}));
    // Together with the selection above this covers all six notes once, and white space counts as
    // having no lyric.
    EXPECT_EQ(pitches(RulePredicates::notesWithoutLyrics(notes)), (QList<int64_t>{62, 22}));
    EXPECT_EQ(pitches(RulePredicates::notesBelowMinimumPitch(notes)),
              (QList<int64_t>{22, INT64_MIN}));
    EXPECT_EQ(RulePredicates::notesExcluding(notes, {}).size(), notes.size())
        << "an empty set excludes nothing";
    EXPECT_EQ(pitches(RulePredicates::notesExcluding(notes, {notes[0].id, notes[5].id})),
              (QList<int64_t>{61, 62, 22, INT64_MAX}));
    // Shifting an octave saturates at the ends of the number range.
    EXPECT_EQ(pitches(RulePredicates::notesFittingOctaveDown(notes, 48, 50)),
              (QList<int64_t>{60, 61, 62}));
    // Both bounds belong to the range, as 60, 61 and 62 landing on 48, 49 and 50 show. Here
    // INT64_MAX + 12 stays at INT64_MAX and so fits; wrapping around would make it negative and
    // lose the note.
    EXPECT_EQ(pitches(RulePredicates::notesFittingOctaveUp(notes, INT64_MAX - 1, INT64_MAX)),
              QList<int64_t>{INT64_MAX});
    EXPECT_EQ(pitches(RulePredicates::notesFittingOctaveDown(notes, INT64_MIN, INT64_MIN)),
              QList<int64_t>{INT64_MIN});

    // The removal edits its argument, so it works on a copy. What remains is the list without the
    // notes at 22 and INT64_MIN, the two that `notesBelowMinimumPitch` selects.
    QList<NoteEvent> kept = notes;
    RulePredicates::removeNotesBelowMinimumPitch(kept);
    EXPECT_EQ(pitches(kept), (QList<int64_t>{60, 61, 62, INT64_MAX}));
}

TEST(RulePredicatesTest, ExportLimitIssuesMatchTheirNoticeOrItsAbsence)
{
    const QUuid notice = QUuid::createUuid();
    QList<ValidationIssue> issues(4);
    issues[0].category = ValidationIssue::Category::beyondExportLimit;
    issues[1].category = ValidationIssue::Category::beyondExportLimit;
    issues[1].noticeID = notice;
    issues[2].category = ValidationIssue::Category::tempoIssue;
    issues[3].category = ValidationIssue::Category::beyondExportLimit;
    // The tick is set to the index, so the results below can be read as positions in this list.
    for (qsizetype i = 0; i < issues.size(); ++i)
        issues[i].tick = i;

    auto ticks = [](const QList<ValidationIssue> &list) {
        QList<int64_t> out;
        for (const ValidationIssue &i : list)
            out.append(i.tick);
        return out;
    };
    // No notice given means issues that have none, not issues of any kind: 1 is left out for its
    // notice and 2 for its category.
    EXPECT_EQ(ticks(RulePredicates::exportLimitIssues(issues, std::nullopt)),
              (QList<int64_t>{0, 3}));
    EXPECT_EQ(ticks(RulePredicates::exportLimitIssues(issues, notice)), QList<int64_t>{1});
    // An unknown notice matches nothing and does not fall back to the issues without one.
    EXPECT_TRUE(RulePredicates::exportLimitIssues(issues, QUuid::createUuid()).isEmpty());
}

} // namespace
} // namespace orvel
