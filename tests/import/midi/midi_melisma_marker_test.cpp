/*
 * Checks how notes without a lyric that follow a sung note are marked as its continuation and
 * reported. markMelismaNotes changes the note list in place and returns the notices, so the tests
 * look at both the lyrics left in the notes and what was raised. One table covers when a note
 * joins the chain; the second test covers runs reported as ornaments, whose fix merges them into
 * the sung note. That judgement can use note lengths from before placement, passed as the second
 * argument.
 */
#include "import/midi/midi_melisma_marker.h"

#include "import/midi/midi_import_notice_kinds.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

struct MelismaN {
    int64_t tick;
    int64_t duration;
    const char *lyric = "";
    int64_t pitch = 60;
};

QList<NoteEvent> melismaNotesOf(const QList<MelismaN> &spec)
{
    QList<NoteEvent> notes;
    for (const MelismaN &n : spec)
        notes.append(NoteEvent(n.tick, n.duration, n.pitch, 100, QString::fromUtf8(n.lyric)));
    return notes;
}

// Lyrics come out in list order, not by tick, which lets the out-of-order case show that marking
// does not rearrange the notes.
QStringList melismaLyricsOf(const QList<NoteEvent> &notes)
{
    QStringList lyrics;
    for (const NoteEvent &note : notes)
        lyrics.append(note.lyric);
    return lyrics;
}

TEST(MIDIMelismaMarkerTest, LyriclessNotesThatContinueASungNoteGetTheLongVowelMark)
{
    struct Case {
        const char *name;
        QList<MelismaN> notes;
        QStringList lyrics;
        QStringList notices; // "kind@tick'anchor' xcount"
    };
    const QString bar = QStringLiteral("ー");
    // A follower may start from 60 ticks (480 / 8) before the end of the previous note up to that
    // end itself: with an end at 480, ticks 420 and 480 join, 419 and 481 do not. In the chord
    // case the note at 960 stays unmarked too, because the chain has already ended. Out of order,
    // the notice still stands at 480, the earliest marked note.
    const Case cases[] = {
        {"a sung quarter and two lyric-less quarters",
         {{0, 480, "あ"}, {480, 480}, {960, 480}},
         {QStringLiteral("あ"), bar, bar},
         {QStringLiteral("midiMelisma@480'あ' x2")}},
        {"after a rest of one tick",
         {{0, 480, "あ"}, {481, 480}},
         {QStringLiteral("あ"), QString()},
         {}},
        {"starting a thirty-second before the sung note ends",
         {{0, 480, "あ"}, {420, 480}},
         {QStringLiteral("あ"), bar},
         {QStringLiteral("midiMelisma@420'あ' x1")}},
        {"starting earlier than that",
         {{0, 480, "あ"}, {419, 480}},
         {QStringLiteral("あ"), QString()},
         {}},
        {"a chord note is left alone and ends the chain",
         {{0, 480, "あ"}, {480, 480, "", 64}, {480, 480, "", 60}, {960, 480}},
         {QStringLiteral("あ"), QString(), QString(), QString()},
         {}},
        {"out of start order",
         {{960, 480}, {0, 480, "あ"}, {480, 480}},
         {bar, QStringLiteral("あ"), bar},
         {QStringLiteral("midiMelisma@480'あ' x2")}},
        {"notes with a lyric keep it",
         {{0, 480, "あ"}, {480, 480, "い"}},
         {QStringLiteral("あ"), QStringLiteral("い")},
         {}},
    };
    for (const Case &c : cases) {
        // Built afresh for each case, since the call below writes the marks into this list.
        QList<NoteEvent> notes = melismaNotesOf(c.notes);
        const MIDIPendingNotices notices = MIDIMelismaMarker::markMelismaNotes(notes, {}, 480);
        EXPECT_EQ(melismaLyricsOf(notes), c.lyrics) << c.name;
        QStringList described;
        for (const MIDIPendingNotice &n : notices)
            described.append(n.kind.key + u'@' + QString::number(n.tick) + u'\'' +
                             n.text.value_or(QString()) + QStringLiteral("' x") +
                             QString::number(n.count));
        EXPECT_EQ(described, c.notices) << c.name;
    }
}

// A trill written out as short notes: an ornament, with a fix that merges
// it into one main note.
TEST(MIDIMelismaMarkerTest, ShortNotesInARunAreOrnamentsWithAMergeFix)
{
    QList<MelismaN> spec = {{0, 480, "ら", 60}};
    // Eight notes of 30 ticks fill 480 to 720, alternating between pitches 62 and 60.
    for (int i = 0; i < 8; ++i)
        spec.append({480 + i * 30, 30, "", i % 2 == 0 ? 62 : 60});
    QList<NoteEvent> notes = melismaNotesOf(spec);
    const MIDIPendingNotices notices = MIDIMelismaMarker::markMelismaNotes(notes, {}, 480);
    ASSERT_EQ(notices.size(), 1);
    const MIDIPendingNotice &notice = notices[0];
    EXPECT_EQ(notice.kind.key, QStringLiteral("midiOrnamentNotes"));
    EXPECT_EQ(notice.count, 8);
    EXPECT_EQ(notice.noteID, notes[1].id);
    QList<QUuid> trill;
    for (qsizetype i = 1; i < notes.size(); ++i)
        trill.append(notes[i].id);
    const MIDIPendingNotice::Fixes fixes = notice.fixes(std::nullopt);
    // The sung note is the longest: no transpose.
    EXPECT_EQ(fixes,
              (MIDIPendingNotice::Fixes{{SuggestionAction::keepAsIs()},
                                        {SuggestionAction::setTiming({{notes[0].id, 0, 720}}),
                                         SuggestionAction::removeNotes(trill)}}));

    // Measured by the lengths before placement: the anchor was a short note
    // of another pitch, so the merge transposes to the longest note.
    QList<NoteEvent> grace = melismaNotesOf({{0, 30, "ら", 64}, {30, 450, "", 60}});
    // The earlier length is matched to its note by identifier, so the entry must reuse
    // grace[0].id. Index 1 below is the merge button, and its last action moves pitch 64 to that
    // of the 450-tick note: 60 - 64 = -4.
    const MIDIPendingNotices graceNotices =
        MIDIMelismaMarker::markMelismaNotes(grace, {NoteEvent(grace[0].id, 0, 30, 64)}, 480);
    ASSERT_EQ(graceNotices.size(), 1);
    EXPECT_EQ(graceNotices[0].fixes(1)[1].last(),
              SuggestionAction::transposeNotes({grace[0].id}, -4));

    // The same run judged by the lengths placement left: a melisma.
    QList<NoteEvent> long_ = melismaNotesOf({{0, 30, "ら", 64}, {30, 450, "", 60}});
    // The list holds the same ticks, lengths and pitches as grace; only the length passed for the
    // sung note differs, 480 instead of 30, and that alone turns the ornament into a melisma.
    const MIDIPendingNotices asMelisma =
        MIDIMelismaMarker::markMelismaNotes(long_, {NoteEvent(long_[0].id, 0, 480, 64)}, 480);
    EXPECT_EQ(asMelisma[0].kind.key, QStringLiteral("midiMelisma"));
}

} // namespace
} // namespace orvel
