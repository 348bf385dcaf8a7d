/*
 * Imports small one-measure scores whose notes carry marks such as ornaments, glides, special
 * noteheads or quarter tones, and checks which notices the import reports. Each table row becomes
 * a score through scoreWith and importedSong; its full list of notice kinds and counts is
 * compared, then the place texts of the first kind. A separate test covers humming, where the
 * notice also has to offer the edits that can settle it.
 */
#include "../musicxml_fixture.h"
#include "import/musicxml/note_marks.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

QString notations(const QString &inner)
{
    return QStringLiteral("<notations>%1</notations>").arg(inner);
}

struct MarkCase {
    const char *name;
    QString body;
    // Compared whole with noticeSummary, so a kind that is reported but missing here fails the
    // case, and an empty list demands an empty summary.
    QStringList notices; // key×count
    QStringList texts;   // place texts of the first kind listed
};

QList<MarkCase> markCases()
{
    // Two ornaments in one element, so a single marked note yields "ornaments×2". The chord and
    // tie cases reuse it to show which note a mark counts for.
    const QString trill = notations("<ornaments><trill-mark/><mordent/></ornaments>");
    return {
        {"two_ornaments_two_places",
         note("C", 4, 4, lyric("あ") + trill),
         {"ornaments×2"},
         {"trill-mark", "mordent"}},
        {"glides",
         note("C", 4, 4,
              lyric("あ") +
                  notations("<articulations><scoop/></articulations><glissando type=\"start\"/>")),
         {"glissando×2"},
         {"scoop", "glissando"}},
        {"special_notehead",
         note("C", 4, 4, lyric("あ") + "<notehead>x</notehead>"),
         {"mxSpecialNoteheads×1"},
         {"x"}},
        {"capital_x_is_not_special",
         note("C", 4, 4, lyric("あ") + "<notehead>X</notehead>"),
         {},
         {}},
        {"ipa",
         note("C", 4, 4, lyric("あ") + "<play><ipa>a</ipa></play>"),
         {"mxPronunciationMarks×1"},
         {"a"}},
        {"quarter_tone",
         QStringLiteral("<note><pitch><step>C</step><alter>0.5</alter><octave>4</octave></"
                        "pitch><duration>4</duration>") +
             lyric("あ") + "</note>",
         {"microtones×1"},
         {QStringLiteral("C4+0.5 ⇒ C4")}},
        {"caesura_is_a_breath",
         note("C", 4, 4, lyric("あ") + notations("<articulations><caesura/></articulations>")),
         {"breathConverted×1"},
         {QStringLiteral("あ")}},
        {"chord_member_marks_are_not_reported",
         note("C", 4, 4, lyric("あ")) + note("E", 4, 4, "<chord/>" + trill),
         {},
         {}},
        {"ornament_on_tie_continuation_reports_the_tied_note",
         note("C", 4, 2, lyric("あ") + "<tie type=\"start\"/>") +
             note("C", 4, 2, "<tie type=\"stop\"/>" + trill),
         {"ornaments×2"},
         {"trill-mark", "mordent"}},
        {"quarter_tone_on_tie_continuation_is_not_reported",
         note("C", 4, 2, lyric("あ") + "<tie type=\"start\"/>") +
             QStringLiteral("<note><pitch><step>C</step><alter>0.5</alter><octave>4</octave></"
                            "pitch><duration>2</duration>"
                            "<tie type=\"stop\"/></note>"),
         {},
         {}},
    };
}

class NoteMarksTest : public testing::TestWithParam<MarkCase> {};

TEST_P(NoteMarksTest, MarksBecomeNotices)
{
    const MarkCase &c = GetParam();
    const MusicDocument song = importedSong(scoreWith(measure(divisions(1) + c.body)));
    EXPECT_EQ(noticeSummary(song), c.notices);
    // 0xD7 is the multiplication sign, so "ornaments×2" is cut to the key "ornaments". An empty
    // list has no first entry to cut, hence the guard.
    if (!c.notices.isEmpty())
        EXPECT_EQ(placeTexts(song, c.notices.first().section(QChar(0xD7), 0, 0)), c.texts);
}

// GoogleTest builds test names from the name field, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NoteMarksTest, testing::ValuesIn(markCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NoteMarksHummingTest, HummingOffersTheSyllableN)
{
    const MusicDocument song = importedSong(scoreWith(
        measure(divisions(1) + note("C", 4, 4, QStringLiteral("<lyric><humming/></lyric>")))));
    const QList<ImportNotice> notices = noticesOf(song, "mxHummingLaughing");
    ASSERT_EQ(notices.size(), 1);
    // The id is read back from the imported song because the expected edit has to name that very
    // note.
    const QUuid id = song.tracks[0].notes[0].id;
    EXPECT_EQ(notices[0].places[0].text, QStringLiteral("humming"));
    // Two choices are expected, in this order: one that sets ん on the note, and one with an empty
    // action list.
    EXPECT_EQ(notices[0].places[0].fixes,
              (QList<QList<SuggestionAction>>{
                  {SuggestionAction::setLyrics({NoteLyricEdit{id, QStringLiteral("ん")}})}, {}}));
    // With text on the same line the note is sung and nothing is reported.
    const MusicDocument sung = importedSong(scoreWith(
        measure(divisions(1) +
                note("C", 4, 4, QStringLiteral("<lyric><text>ん</text><humming/></lyric>")))));
    EXPECT_TRUE(noticesOf(sung, "mxHummingLaughing").isEmpty());
}

} // namespace
} // namespace orvel::test
