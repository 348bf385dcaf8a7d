/*
 * Checks note by note how timing, ties, lyrics, slurs and voices in a score turn into the first
 * imported track. Small helpers write the child elements, notesCases pairs each short score with
 * the notes it should give, and a parameterised test imports each one. Both note lists go through
 * describe, which gives them the same text form, so one string comparison covers order, count and
 * values.
 */
#include "import/musicxml/musicxml_parser.h"
#include "musicxml_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Times are in ticks, 480 to a quarter note. Pitches are MIDI numbers, with C4 as 60.
struct ExpectedNote {
    int64_t tick;
    int64_t duration;
    int64_t pitch;
    QString lyric;
};

struct NotesCase {
    const char *name;
    QString xml;
    QList<ExpectedNote> notes; // of the first track, in time order
};

MusicXMLImportResult importText(const QString &xml, const QString &fileName = QStringLiteral("song.musicxml"))
{
    MusicXMLParser parser;
    return parser.parse(xml.toUtf8(), fileName);
}

// Must write the same format as the overload below, or equal notes would compare as different.
QString describe(const NoteList &notes)
{
    QStringList out;
    for (const NoteEvent &n : notes)
        out.append(QStringLiteral("(%1,%2,%3,%4)").arg(n.tick).arg(n.duration).arg(n.pitch).arg(n.lyric));
    return out.join(u' ');
}

QString describe(const QList<ExpectedNote> &notes)
{
    QStringList out;
    for (const ExpectedNote &n : notes)
        out.append(QStringLiteral("(%1,%2,%3,%4)").arg(n.tick).arg(n.duration).arg(n.pitch).arg(n.lyric));
    return out.join(u' ');
}

// The lyric expected on a note that carries on the syllable before it. A note that carries on
// nothing is expected to have an empty lyric.
const QString kExt = QStringLiteral("ー");
QString tie(const char *type)
{
    return QStringLiteral("<tie type=\"%1\"/>").arg(QString::fromLatin1(type));
}
QString voice(int v)
{
    return QStringLiteral("<voice>%1</voice>").arg(v);
}
// Meant for the extra argument of lyric(), as <extend> belongs inside <lyric>. Without a type it
// writes the bare element.
QString extend(const char *type = nullptr)
{
    return type ? QStringLiteral("<extend type=\"%1\"/>").arg(QString::fromLatin1(type))
                : QStringLiteral("<extend/>");
}
// Goes into the extra text of a note, beside the lyric and not inside it.
QString slur(const char *type)
{
    return QStringLiteral("<notations><slur type=\"%1\"/></notations>").arg(QString::fromLatin1(type));
}

// Positions are rounded, not lengths. With 7 divisions the notes start at 0 and 480/7 = 68.57, so
// 69, and the second ends at 960/7 = 137.14, so 137; the lengths are 69 and 68 and no gap opens.
// An empty bar without a time signature still takes four quarters, 1920 ticks. A one-quarter
// pickup is set at the end of such a bar, at 1920 - 480 = 1440, so the next bar starts at 1920.
QList<NotesCase> notesCases()
{
    // Returns over four quarters at 1 division each, which is the whole bar of the case that uses
    // it.
    const QString backup4 = QStringLiteral("<backup><duration>4</duration></backup>");
    // In the transpose row F4 is 65, the alter makes it 66, two semitones down 64 and an octave
    // down 52. A chord member shares the start of the note before it and does not move the clock,
    // so G still begins at 960. In the last row か overlaps the melody and stays out of the first
    // track, while き falls into the rest at 960 and is merged. Held notes join only when they
    // touch and no new lyric begins.
    return {
        {"divisions4_quarter_is_480", scoreWith(measure(divisions(4) + note("C", 4, 4, lyric("あ")))),
         {{0, 480, 60, "あ"}}},
        {"triplets_meet_exactly",
         scoreWith(measure(divisions(3) + note("C", 4, 1, lyric("あ")) + note("D", 4, 1, lyric("い")) +
                           note("E", 4, 1, lyric("う")))),
         {{0, 160, 60, "あ"}, {160, 160, 62, "い"}, {320, 160, 64, "う"}}},
        {"divisions7_rounds_half_away",
         scoreWith(measure(divisions(7) + note("C", 4, 1, lyric("あ")) + note("D", 4, 1, lyric("い")))),
         {{0, 69, 60, "あ"}, {69, 68, 62, "い"}}},
        {"divisions_change_keeps_earlier_ticks",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ")) + divisions(2) +
                           note("D", 4, 1, lyric("い")))),
         {{0, 480, 60, "あ"}, {480, 240, 62, "い"}}},
        {"empty_measure_advances_a_bar",
         scoreWith(measure(divisions(1)) + measure(note("C", 4, 1, lyric("あ")), " number=\"2\"")),
         {{1920, 480, 60, "あ"}}},
        {"pickup_shifts_notes",
         scoreWith(measure(divisions(1) + note("G", 4, 1, lyric("あ")), " number=\"0\" implicit=\"yes\"") +
                   measure(note("C", 5, 4, lyric("い")))),
         {{1440, 480, 67, "あ"}, {1920, 1920, 72, "い"}}},
        {"chord_members_start_together",
         scoreWith(measure(divisions(1) + note("C", 4, 2, lyric("あ")) + note("E", 4, 1, "<chord/>") +
                           note("G", 4, 1, lyric("い")))),
         {{0, 960, 60, "あ"}, {0, 480, 64, ""}, {960, 480, 67, "い"}}},
        {"tie_joins_notes",
         scoreWith(measure(divisions(1) + note("C", 4, 2, lyric("あ") + tie("start")) + note("C", 4, 2, tie("stop")))),
         {{0, 1920, 60, "あ"}}},
        {"tie_with_new_lyric_sings_again",
         scoreWith(measure(divisions(1) + note("C", 4, 2, lyric("あ") + tie("start")) +
                           note("C", 4, 2, tie("stop") + lyric("い")))),
         {{0, 960, 60, "あ"}, {960, 960, 60, "い"}}},
        {"tie_across_gap_makes_two_notes",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ") + tie("start")) + rest(1) +
                           note("C", 4, 1, tie("stop")))),
         {{0, 480, 60, "あ"}, {960, 480, 60, ""}}},
        {"melisma_extends_in_voice_one",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ", "", extend())) + note("D", 4, 1) +
                           note("E", 4, 1) + note("F", 4, 1, lyric("い")))),
         {{0, 480, 60, "あ"}, {480, 480, 62, kExt}, {960, 480, 64, kExt}, {1440, 480, 65, "い"}}},
        {"rest_closes_melisma",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ", "", extend())) + rest(1) +
                           note("E", 4, 1))),
         {{0, 480, 60, "あ"}, {960, 480, 64, ""}}},
        {"slur_from_syllable_carries_it",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ") + slur("start")) + note("D", 4, 1) +
                           note("E", 4, 1, slur("stop")) + note("F", 4, 1))),
         {{0, 480, 60, "あ"}, {480, 480, 62, kExt}, {960, 480, 64, kExt}, {1440, 480, 65, ""}}},
        {"slur_from_lyricless_note_gives_nothing",
         scoreWith(measure(divisions(1) + note("C", 4, 1, slur("start")) + note("D", 4, 1, slur("stop")))),
         {{0, 480, 60, ""}, {480, 480, 62, ""}}},
        {"verse_one_sung_on_first_pass",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ", "1") + lyric("か", "2")))),
         {{0, 480, 60, "あ"}}},
        {"elided_syllables_stay_on_one_note",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("さ_く")))), {{0, 480, 60, "さく"}}},
        {"alter_and_transpose",
         scoreWith(measure(divisions(1) +
                           QStringLiteral("<attributes><transpose><chromatic>-2</chromatic>"
                                          "<octave-change>-1</octave-change></transpose></attributes>") +
                           QStringLiteral("<note><pitch><step>F</step><alter>1</alter><octave>4</octave>"
                                          "</pitch><duration>1</duration><lyric><text>あ</text></lyric></note>"))),
         {{0, 480, 52, "あ"}}},
        {"backup_beyond_start_stops_at_zero",
         scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ")) +
                           QStringLiteral("<backup><duration>9</duration></backup>") +
                           note("E", 4, 1, lyric("い") + voice(1)))),
         {{0, 480, 60, "あ"}, {0, 480, 64, "い"}}},
        {"lower_voice_notes_merge_where_melody_rests",
         scoreWith(measure(divisions(1) + note("C", 5, 2, lyric("あ") + voice(1)) + rest(2, voice(1)) + backup4 +
                           note("A", 4, 2, lyric("か") + voice(2)) + note("A", 4, 2, lyric("き") + voice(2)))),
         {{0, 960, 72, "あ"}, {960, 960, 69, "き"}}},
    };
}

class MusicXMLNotesTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(MusicXMLNotesTest, FirstTrackHoldsExpectedNotes)
{
    const NotesCase &c = GetParam();
    const MusicXMLImportResult result = importText(c.xml);
    ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
    // Keeps first() below from being called on an empty list.
    ASSERT_FALSE(result.document->tracks.isEmpty());
    // Compared as std::string so that a failure prints readable notes.
    EXPECT_EQ(describe(result.document->tracks.first().notes).toStdString(), describe(c.notes).toStdString());
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique, not empty, and
// made of ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MusicXMLNotesTest, ::testing::ValuesIn(notesCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvel::test
