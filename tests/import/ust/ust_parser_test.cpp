/*
 * Checks what USTParser makes of small UST texts: the notes of one track, a tempo map, a title and
 * the notices about replaced or dropped input, or else a refusal. Input comes from the fixture's
 * ustText(), or from raw bytes where encoding, line ends or section headers matter. Results are
 * compared as noteSummary() strings and as the place texts of one notice kind. Where a test runs a
 * table of cases, each failure prints a label or value that names the row.
 */
#include "import/ust/ust_parser.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "import/import_limit.h"
#include "model/ticks.h"
#include "ust_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::note;
using test::noteSummary;
using test::parsedSong;
using test::parseUST;
using test::placeTexts;
using test::placeTicks;
using test::USTNote;
using test::ustText;

// The notice for a tempo that was unreadable, zero, negative or out of range, and for which
// another value was used.
const QString kTempoKey = QStringLiteral("utauTempoReplaced");

// The 240-tick rest leaves no note but moves the position, so か starts at 480 + 240 = 720. Its
// extra NoteNum=67 follows the default 60 in the same section, and the later line wins. Velocity
// 100 and the 4/4 signature are not in the text; the parser supplies them.
TEST(USTParserTest, ReadsNotesTempoAndTitle)
{
    const MusicDocument song =
        parsedSong(ustText({note("あ"), note("R", 240), note("か", 960, {"NoteNum=67"})},
                           {"Tempo=140", "ProjectName=ふるさと", "VoiceDir=%VOICE%uta"}));
    EXPECT_EQ(song.ppq, 480);
    EXPECT_EQ(song.title, QStringLiteral("ふるさと"));
    ASSERT_EQ(song.tracks.size(), 1);
    EXPECT_EQ(song.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_EQ(noteSummary(song), (QStringList{"あ@0+480", "か@720+960"}));
    EXPECT_EQ(song.tracks[0].notes[1].pitch, 67);
    EXPECT_EQ(song.tracks[0].notes[1].velocity, 100);
    ASSERT_EQ(song.tempoMap.size(), 1);
    EXPECT_EQ(song.tempoMap[0].bpm, 140.0);
    // An ordinary setting such as VoiceDir must not raise a notice.
    EXPECT_TRUE(song.importNotices.isEmpty());
    EXPECT_EQ(song.timeSignatures.size(), 1);
    EXPECT_EQ(song.timeSignatures[0].numerator, 4);
}

// The second note shows how far the first moved the position. "479.5" rounds to 480, so い starts
// there; "0.4" rounds to 0, so the note is dropped and い starts at 0. 3840000 is still accepted,
// while 4000000 is replaced by 1920, one 4/4 bar at 480 ticks per quarter. In "1,920" the comma
// separates thousands.
TEST(USTParserTest, LengthsAreRoundedOrReplaced)
{
    struct Case {
        std::optional<QString> length;
        QStringList notes; // the first section's note, if any, then the next note
        QString dropped;   // utauNoteDropped place, if any
        QString tooLong;   // utauLengthTooLong place, if any
    } cases[] = {
        {"479.5", {"あ@0+480", "い@480+480"}, {}, {}},
        {"479.99", {"あ@0+480", "い@480+480"}, {}, {}},
        {"1,920", {"あ@0+1920", "い@1920+480"}, {}, {}},
        {"４８０", {"あ@0+480", "い@480+480"}, {}, {}},
        {"0.4", {"い@0+480"}, "あ（Length=0.4）", {}},
        {"-5", {"い@0+480"}, "あ（Length=-5）", {}},
        {"abc", {"い@0+480"}, "あ（Length=abc）", {}},
        {std::nullopt, {"い@0+480"}, "あ（Length ?）", {}},
        {"4000000", {"あ@0+1920", "い@1920+480"}, {}, "あ（Length=4000000）"},
        {"3840000", {"あ@0+3840000", "い@3840000+480"}, {}, {}},
    };
    for (const Case &c : cases) {
        USTNote first = note("あ");
        // Set directly because note() takes a whole number and could not express "479.5", "abc" or
        // an absent key.
        first.length = c.length;
        const MusicDocument song = parsedSong(ustText({first, note("い")}));
        const QString label = c.length.value_or(QStringLiteral("absent"));
        EXPECT_EQ(noteSummary(song), c.notes) << label.toStdString();
        EXPECT_EQ(placeTexts(song, "utauNoteDropped"),
                  c.dropped.isEmpty() ? QStringList{} : QStringList{c.dropped})
            << label.toStdString();
        EXPECT_EQ(placeTexts(song, "utauLengthTooLong"),
                  c.tooLong.isEmpty() ? QStringList{} : QStringList{c.tooLong})
            << label.toStdString();
    }
}

// A section of length 0 whose lyric is blank or a breath holds nothing to sing, so it goes without
// a notice. A zero-length section with a real lyric is reported, as NoticesComeInReadingOrder
// shows.
TEST(USTParserTest, ZeroLengthBlankAndBreathSectionsLeaveSilently)
{
    const MusicDocument song =
        parsedSong(ustText({note("", 0), note("息", 0), note("  ", 0), note("あ")}));
    EXPECT_EQ(noteSummary(song), (QStringList{"あ@0+480"}));
    EXPECT_TRUE(song.importNotices.isEmpty()) << test::noticeKeys(song).join(u',').toStdString();
}

// Whole numbers from 0 to 127 pass unchanged and unreported. Others are rounded and then held to
// the range: 60.5 becomes 61, -3 becomes 0 and 200 becomes 127. An unreadable or absent value
// becomes 60. The place text shows the source value and the one used.
TEST(USTParserTest, PitchesAreRoundedAndHeldToTheMIDIRange)
{
    struct Case {
        std::optional<QString> noteNum;
        int64_t pitch;
        const char *place; // "" for none
    } cases[] = {
        {"64", 64, ""},
        {"60.5", 61, "あ（NoteNum=60.5 ⇒ 61）"},
        {"60.4", 60, "あ（NoteNum=60.4 ⇒ 60）"},
        {"-3", 0, "あ（NoteNum=-3 ⇒ 0）"},
        {"200", 127, "あ（NoteNum=200 ⇒ 127）"},
        {"127", 127, ""},
        {"True", 60, "あ（NoteNum=True ⇒ 60）"},
        {std::nullopt, 60, "あ（NoteNum ? ⇒ 60）"},
    };
    for (const Case &c : cases) {
        USTNote n = note("あ");
        n.noteNum = c.noteNum;
        const MusicDocument song = parsedSong(ustText({n}));
        const std::string label = c.noteNum.value_or(QStringLiteral("absent")).toStdString();
        // The note is indexed on the next line, so a missing one has to end the test here.
        ASSERT_EQ(song.tracks[0].notes.size(), 1) << label;
        EXPECT_EQ(song.tracks[0].notes[0].pitch, c.pitch) << label;
        const QString place = QString::fromUtf8(c.place);
        EXPECT_EQ(placeTexts(song, "utauPitchReplaced"),
                  place.isEmpty() ? QStringList{} : QStringList{place})
            << label;
    }
}

// Zero, negative and unreadable values keep the tempo before them, or 120 when there is none.
// Readable values outside the range go to the nearer bound, so 0.5 becomes 1 and 50000 becomes
// 1000. A repeated tempo adds no event. In "first at 960 only" the 150 also holds from tick 0,
// which gives two events of the same tempo.
TEST(USTParserTest, TemposKeepThePreviousValueAndAreHeldTo1To1000)
{
    struct Case {
        const char *label;
        QStringList setting;
        // The sections start at ticks 0, 480 and 960, which is where their tempo lines take
        // effect.
        QList<QStringList> noteLines; // extra lines of three 480-tick notes
        QList<std::pair<int64_t, double>> tempoMap;
        QStringList places;
    } cases[] = {
        {"none", {}, {{}, {}, {}}, {{0, 120}}, {}},
        {"decimal comma", {"Tempo=120,00"}, {{}, {}, {}}, {{0, 120}}, {}},
        {"zero first", {"Tempo=0"}, {{}, {}, {}}, {{0, 120}}, {"Tempo=0 ⇒ 120"}},
        {"too fast", {"Tempo=50000"}, {{}, {}, {}}, {{0, 1000}}, {"Tempo=50000 ⇒ 1000"}},
        {"too slow", {"Tempo=0.5"}, {{}, {}, {}}, {{0, 1}}, {"Tempo=0.5 ⇒ 1"}},
        {"unreadable later",
         {"Tempo=97.5"},
         {{}, {"Tempo=abc"}, {"Tempo=-4"}},
         {{0, 97.5}},
         {"Tempo=abc ⇒ 97.50", "Tempo=-4 ⇒ 97.50"}},
        {"repeated", {"Tempo=120"}, {{"Tempo=120"}, {"Tempo=120.0"}, {}}, {{0, 120}}, {}},
        {"changes",
         {"Tempo=120"},
         {{}, {"Tempo=90"}, {"Tempo=120"}},
         {{0, 120}, {480, 90}, {960, 120}},
         {}},
        {"same tick, last wins", {"Tempo=120"}, {{"Tempo=100"}, {}, {}}, {{0, 100}}, {}},
        {"first at 960 only", {}, {{}, {}, {"Tempo=150"}}, {{0, 150}, {960, 150}}, {}},
    };
    for (const Case &c : cases) {
        QList<USTNote> notes;
        for (const QStringList &lines : c.noteLines)
            notes.append(note("あ", 480, lines));
        const MusicDocument song = parsedSong(ustText(notes, c.setting));
        // Copied into pairs so that one comparison covers the number of events, their ticks and
        // their tempos.
        QList<std::pair<int64_t, double>> map;
        for (const TempoEvent &tempo : song.tempoMap)
            map.append({tempo.tick, tempo.bpm});
        EXPECT_EQ(map, c.tempoMap) << c.label;
        EXPECT_EQ(placeTexts(song, kTempoKey), c.places) << c.label;
    }
}

// A consonant link directly after a note is joined to it: か of 480 plus "a k" of 120 lasts 600. A
// rest of only 10 ticks between them breaks the link, and "k" becomes a note at 490. A breath
// marks the note before it and leaves its time as a gap, so い starts at 480 + 240 = 720. A breath
// with no note before it still takes its time.
TEST(USTParserTest, RestsLinksMarksAndBreaths)
{
    struct Case {
        const char *label;
        QList<USTNote> notes;
        QStringList expected;
        QString noticeKey; // the one notice the case raises, if any
        QStringList places;
    } cases[] = {
        {"rest", {note("あ"), note("R"), note("い")}, {"あ@0+480", "い@960+480"}, {}, {}},
        {"rest written as a link", {note("あ"), note("a R"), note("- r")}, {"あ@0+480"}, {}, {}},
        {"over-long rest",
         {note("R", 5000000), note("あ")},
         {"あ@1920+480"},
         "utauLengthTooLong",
         {"R（Length=5000000）"}},
        {"continuous-vowel prefix",
         {note("- か"), note("a か")},
         {"か@0+480", "か@480+480"},
         {},
         {}},
        {"consonant link before its syllable",
         {note("か"), note("a k", 120), note("か")},
         {"か@0+600", "か@600+480"},
         {},
         {}},
        {"short consonant link",
         {note("か"), note("a k", 240), note("さ")},
         {"か@0+720", "さ@720+480"},
         "utauVCLinkedShort",
         {"a k"}},
        {"link after a gap is a note",
         {note("か"), note("R", 10), note("a k", 120), note("か")},
         {"か@0+480", "k@490+120", "か@610+480"},
         {},
         {}},
        {"vowel link",
         {note("か"), note("a i", 120), note("い")},
         {"か@0+600", "い@600+480"},
         "cvvcVowelLink",
         {"a i"}},
        {"mark suffix",
         {note("かA4"), note("さ↑")},
         {"か@0+480", "さ@480+480"},
         "utauSuffixRemoved",
         {"かA4", "さ↑"}},
        {"continuation", {note("あ"), note("+")}, {"あ@0+480", "ー@480+480"}, {}, {}},
        {"breath note",
         {note("あ"), note("息", 240), note("い")},
         {"あ@0+480 br", "い@720+480"},
         "utauBreathNote",
         {"息"}},
        {"breath first", {note("br", 240), note("あ")}, {"あ@240+480"}, "utauBreathNote", {"br"}},
    };
    for (const Case &c : cases) {
        const MusicDocument song = parsedSong(ustText(c.notes));
        EXPECT_EQ(noteSummary(song), c.expected) << c.label;
        const QStringList expectedKeys =
            c.noticeKey.isEmpty() ? QStringList{} : QStringList{c.noticeKey};
        // The whole list of keys is compared, so a case without a noticeKey also proves that
        // nothing else was reported.
        EXPECT_EQ(test::noticeKeys(song), expectedKeys) << c.label;
        if (!c.noticeKey.isEmpty()) {
            EXPECT_EQ(placeTexts(song, c.noticeKey), c.places) << c.label;
        }
    }
}

// The text mixes the line ends CRLF, CR, LF, U+2028 and U+0085, puts spaces around a header and an
// equals sign, and has a line that is no key at all. Where a key is repeated the last value
// counts, so う replaces x.
TEST(USTParserTest, SectionsHeadersAndKeysAreReadLeniently)
{
    // The section numbers run 5, 1, 0: notes are placed in the order they are written, not by
    // number.
    const QByteArray text = "\xEF\xBB\xBF[#SETTING]\r\nTempo=90\r\n"
                            "  [#0005]  \r\n"
                            "Length=480\rLyric = \xE3\x81\x82\r\nNoteNum=60\n"
                            "a line without an equals sign\n"
                            "[#INSERT]\nLength=480\nLyric=\xE3\x81\x84\nNoteNum=60\n"
                            "[#\xEF\xBC\x91]\nLength=240\nLyric=x\nLyric=\xE3\x81\x86\n"
                            "NoteNum=62\n"
                            "[#DELETE]\nLength=480\nLyric=\xE3\x81\x88\nNoteNum=60\n"
                            "[#0]\xE2\x80\xA8Length=480\xC2\x85Lyric=\xE3\x81\x8A\n"
                            "NoteNum=60\n";
    const MusicDocument song = parsedSong(text);
    // #INSERT and #DELETE are not notes; "#１" (a full-width digit) is.
    EXPECT_EQ(noteSummary(song), (QStringList{"あ@0+480", "う@480+240", "お@720+480"}));
    EXPECT_EQ(song.tempoMap[0].bpm, 90.0);
    EXPECT_EQ(song.tracks[0].notes[1].pitch, 62);
}

// "Untitled", "track 3" and blank names count as no title and give way to the file name. With an
// empty file name too, "Untitled" is kept, as it is all there is. A real name loses its outer
// spaces.
TEST(USTParserTest, TitleFallsBackToTheFileName)
{
    struct Case {
        QStringList setting;
        QString name;
        QString title;
    } cases[] = {
        {{"ProjectName=Untitled"}, "song", "song"},
        {{"ProjectName=track 3"}, "song", "song"},
        {{}, "song", "song"},
        {{"ProjectName=  "}, "song", "song"},
        {{"ProjectName= 春の歌 "}, "song", "春の歌"},
        {{"ProjectName=Untitled"}, "", "Untitled"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsedSong(ustText({note("あ")}, c.setting), c.name).title, c.title)
            << c.setting.join(u',').toStdString();
}

TEST(USTParserTest, NoteParametersAndBrokenCharactersAreReported)
{
    // The synthParameters place lists setting names in the interface language, so the language has
    // to be fixed before the parse. It is shared state and stays Japanese for tests that run later
    // in the process.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const MusicDocument song =
        parsedSong(ustText({note("あ", 480, {"PBS=-40;5", "Flags=g-5"}),
                            note("い", 480, {"Intensity=0"}), note("う\uFFFD", 480)}));
    EXPECT_EQ(placeTexts(song, "synthParameters"), (QStringList{"ピッチ曲線・フラグ"}));
    EXPECT_EQ(placeTexts(song, "silentInSource"), (QStringList{"い"}));
    // The broken character is reported but stays in the lyric, so the user can find the note.
    EXPECT_EQ(placeTexts(song, "utauBrokenChars"), (QStringList{"う\uFFFD"}));
}

// An empty file counts as having no notes, not as a decoding failure. The binary case passes its
// length because it contains a zero byte, where a plain C string would end.
TEST(USTParserTest, ErrorsLeaveNoDocument)
{
    struct Case {
        const char *label;
        QByteArray bytes;
        std::optional<USTParser::ParseError> error;
    } cases[] = {
        {"only version and setting", "[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=120\n",
         USTParser::ParseError::noNotes},
        {"only rests", ustText({note("R"), note("rest"), note("a R")}),
         USTParser::ParseError::noNotes},
        {"only zero lengths", ustText({note("あ", 0), note("い", 0)}),
         USTParser::ParseError::noNotes},
        {"empty file", QByteArray(), USTParser::ParseError::noNotes},
        {"binary", QByteArray("\xFF\xFE\x80\x00\x01\xFF", 6),
         USTParser::ParseError::decodingFailed},
    };
    for (const Case &c : cases) {
        const USTImportResult result = parseUST(c.bytes);
        EXPECT_FALSE(result.document) << c.label;
        // Too many notes is a refusal of its own, kept apart from the parse errors, and must not
        // be set here.
        EXPECT_FALSE(result.tooManyNotes) << c.label;
        EXPECT_EQ(result.error, c.error) << c.label;
    }
}

// Repeats a numbered header with the same body, counting from 0 on each call, so joined results
// repeat section numbers. An empty body gives bare headers. The 12 spare bytes hold the 4 fixed
// header characters and up to 8 digits.
QByteArray sections(qsizetype count, const QByteArray &body)
{
    QByteArray bytes;
    bytes.reserve(count * (body.size() + 12));
    for (qsizetype i = 0; i < count; ++i) {
        bytes += "[#";
        bytes += QByteArray::number(i);
        bytes += "]\n";
        bytes += body;
    }
    return bytes;
}

// Sung sections count even with no length or lyric (a bare header is one);
// rests do not.
TEST(USTParserTest, MoreThanTheNoteLimitOfSungSectionsIsRefused)
{
    const qsizetype limit = qsizetype(ImportLimit::maxNotes);
    const QByteArray sung = "Length=480\nLyric=\xE3\x81\x82\n";
    const QByteArray rests = sections(3, "Length=480\nLyric=R\n");

    // One sung section and limit - 1 bare headers make exactly the limit. The three rests come on
    // top and would push the file over it if they were counted.
    const QByteArray atLimit = sections(1, sung) + sections(limit - 1, {}) + rests;
    const USTImportResult accepted = parseUST(atLimit);
    ASSERT_TRUE(accepted.ok());
    // Bare headers count toward the limit but have no length, so only the first section becomes a
    // note.
    EXPECT_EQ(accepted.document->tracks[0].notes.size(), 1);

    // A single bare header more makes limit + 1 sung sections, which is enough for the refusal.
    const USTImportResult refused = parseUST(atLimit + sections(1, {}));
    EXPECT_FALSE(refused.document);
    EXPECT_TRUE(refused.tooManyNotes);
}

TEST(USTParserTest, SectionsPastTheTickCeilingAreListedAndTemposStayInRange)
{
    // 70 rests of 3,840,000 ticks: the 70th starts at 264,960,000 and crosses
    // the ceiling, so what follows cannot be placed.
    QList<USTNote> notes{note("あ")};
    // 3,840,000 is the longest length accepted as it stands. A longer rest would be cut to 1920
    // ticks, and the position would never get near the ceiling.
    for (int i = 0; i < 70; ++i)
        notes.append(note("R", 3'840'000));
    notes.append(note("い", 480, {"Tempo=90"}));
    notes.append(note("う", 480, {"Tempo=80"}));
    // A blank section past the ceiling has no lyric to lose, so it is missing from the expected
    // places.
    notes.append(note("", 480));
    const MusicDocument song = parsedSong(ustText(notes));

    EXPECT_EQ(noteSummary(song), (QStringList{"あ@0+480"}));
    EXPECT_EQ(placeTexts(song, "utauBeyondTickLimit"), (QStringList{"い", "う"}));
    // The start of the 70th rest: 480 for あ and 69 full rests give 264,960,480. The position stops
    // there, so both lost notes are reported at the same tick.
    const int64_t crossing = 480 + 69 * int64_t(3'840'000);
    EXPECT_EQ(placeTicks(song, "utauBeyondTickLimit"), (QList<int64_t>{crossing, crossing}));
    // The tempos 90 and 80 both come after the ceiling and are held to it. As they share a tick
    // the later one wins, which leaves 120 at tick 0 and 80 at the ceiling.
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[1].tick, tickCeiling);
    EXPECT_EQ(song.tempoMap[1].bpm, 80.0);
}

// Only the first code differs between the cases, because all three tables keep the hiragana in the
// same order. Tempo=0 is there to raise a second notice, without which the place of the encoding
// notice could not be tested.
TEST(USTParserTest, AGuessedEncodingIsTheFirstNotice)
{
    struct Case {
        const char *name;
        uint16_t firstCode;
    } cases[] = {{"GBK", test::kGbkHiragana},
                 {"Big5", test::kBig5Hiragana},
                 {"EUC-KR", test::kEucKrHiragana}};
    for (const Case &c : cases) {
        // "ん" after each lyric keeps the Japanese encodings from reading it.
        QByteArray bytes = "[#SETTING]\nTempo=0\n";
        // Both sections are headed [#0]; a repeated number does not replace the earlier note.
        for (const char *lyric : {"かん", "さん"})
            bytes += "[#0]\nLength=480\nNoteNum=60\nLyric=" +
                     test::doubleByteKana(QString::fromUtf8(lyric), c.firstCode) + "\n";
        const MusicDocument song = parsedSong(bytes);
        EXPECT_EQ(noteSummary(song), (QStringList{"かん@0+480", "さん@480+480"})) << c.name;
        EXPECT_EQ(test::noticeKeys(song), (QStringList{"utauEncodingGuessed", kTempoKey}))
            << c.name;
        // The place text names the encoding that was chosen, so this also checks that the three
        // are told apart.
        EXPECT_EQ(placeTexts(song, "utauEncodingGuessed"), QStringList{c.name}) << c.name;
    }
}

// The first section raises a tempo and a suffix notice, the second a dropped note, and the keys
// must come in that order. There are no setting lines, so Tempo=0 has no earlier tempo to keep and
// becomes 120.
TEST(USTParserTest, NoticesComeInReadingOrder)
{
    const MusicDocument song =
        parsedSong(ustText({note("かA4", 480, {"Tempo=0"}), note("い", 0)}, {}));
    EXPECT_EQ(test::noticeKeys(song),
              (QStringList{kTempoKey, "utauSuffixRemoved", "utauNoteDropped"}));
    EXPECT_EQ(placeTexts(song, kTempoKey), (QStringList{"Tempo=0 ⇒ 120"}));
}

// The reader's messages and the setting names its notices show need a row
// in every interface language, or they would appear in Japanese.
TEST(USTParserTest, ShownTextsAreTranslated)
{
    // The keys are the Japanese texts themselves, which is why the loop below asks only for
    // English, Chinese and Korean.
    QStringList keys = {USTParser::key(USTParser::ParseError::decodingFailed),
                        USTParser::key(USTParser::ParseError::noNotes)};
    // These names are written out by hand, so a setting name added to the reader is checked only
    // once it is added here too.
    keys += {"ピッチ曲線", "ビブラート", "フラグ", "音量", "子音・立ち上がり"};
    const TranslationTable &table = TranslationTable::shared();
    for (const QString &key : keys) {
        for (AppLanguage::Lang lang :
             {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko})
            EXPECT_TRUE(table.text(key, lang)) << key.toStdString();
    }
}

} // namespace
} // namespace orvel
