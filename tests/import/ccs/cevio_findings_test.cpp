/*
 * Records what a CeVIO-family import had to drop, guess or ignore, then checks how those records
 * turn into notices on a document. The add calls and applyLyricFromPhoneme collect entries in a
 * CeVIOFindings, and appendNotices writes them out for one track or for the whole song, using the
 * notes that are left to place and link them. Appending leaves the findings intact, so one object
 * can serve several calls. The last tests cover the parameter labels and the translations of the
 * texts involved.
 */
#include "import/ccs/cevio_findings.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/ccs/cevio_notice_lookup.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "import/ccs/ccs_parser.h"
#include "import/tssln/tssln_parser.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kinds = CeVIONoticeKinds;
using Field = CeVIOFindings::Field;

// The default pitch 67 is G4, the name the pitch-guess text is expected to show.
NoteEvent findingNote(int64_t tick, const char *lyric = "ら", int64_t pitch = 67)
{
    return NoteEvent(tick, 480, pitch, 100, QString::fromUtf8(lyric));
}

class CeVIOFindingsTest : public ::testing::Test {
  protected:
    // Some tests switch the shared language to English, so each one starts again from Japanese,
    // the language of most expected texts.
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        document.importNotices.clear();
    }

    // Track 0 is the default; pass std::nullopt for the song-wide notice. The result points into
    // document.importNotices, so fetch it after the last append, which may move the list's
    // elements.
    const ImportNotice *notice(const ImportNoticeKind &kind,
                               std::optional<qsizetype> track = 0) const
    {
        return testing::findNotice(document, kind, track);
    }

    MusicDocument document;
};

TEST_F(CeVIOFindingsTest, PlaceTextsQuoteTheSourceValues)
{
    CeVIOFindings f;
    // A tick before the song start is moved to 0, a blank lyric becomes the placeholder, and an
    // absent attribute is shown as a dash.
    f.addDroppedNote(
        -30, QStringLiteral("  "),
        {{QStringLiteral("Clock"), std::nullopt}, {QStringLiteral("Duration"), "480"}});
    // Lyric and values are trimmed before quoting. A value of 12 characters is kept whole; one of
    // 13 is cut to its first 11 plus an ellipsis, which makes 12 again.
    f.addDroppedNote(10, QStringLiteral(" あ "),
                     {{QStringLiteral("Clock"), QStringLiteral(" 123456789012 ")},
                      {QStringLiteral("Duration"), QStringLiteral("1234567890123")}});
    ASSERT_EQ(f.droppedNotes.size(), 2);
    EXPECT_EQ(f.droppedNotes[0].tick, 0);
    EXPECT_EQ(f.droppedNotes[0].text, QStringLiteral("(空)（Clock=—・Duration=480）"));
    EXPECT_EQ(f.droppedNotes[1].text,
              QStringLiteral("あ（Clock=123456789012・Duration=12345678901…）"));

    const NoteEvent ra = findingNote(960);
    f.addPitchGuess(ra, {{QStringLiteral("PitchStep"), "7"}, {QStringLiteral("PitchOctave"), {}}});
    EXPECT_EQ(f.guessedPitches[0].text, QStringLiteral("ら（PitchStep=7・PitchOctave=— ⇒ G4）"));
    EXPECT_EQ(f.guessedPitches[0].id, ra.id);

    // The placeholder is translated when the entry is added, so the language must be set before
    // the call.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    f.addDroppedNote(0, {}, {{QStringLiteral("Clock"), "0"}});
    EXPECT_EQ(f.droppedNotes[2].text, QStringLiteral("(empty)（Clock=0）"));
}

TEST_F(CeVIOFindingsTest, LyricsAreFilledOnlyWhenEmptyAndSpelled)
{
    CeVIOFindings f;
    NoteEvent spaces = findingNote(0, "  ");
    // Without a spelling, or with one that is only spaces, the call returns false and the note's
    // lyric stays untouched.
    EXPECT_FALSE(f.applyLyricFromPhoneme(spaces, QStringLiteral("a"), std::nullopt));
    EXPECT_EQ(spaces.lyric, QStringLiteral("  "));
    EXPECT_FALSE(f.applyLyricFromPhoneme(spaces, QStringLiteral("a"), QStringLiteral("  ")));

    // A lyric that is already there wins over the spelling derived from the phoneme.
    NoteEvent sung = findingNote(0, "か");
    EXPECT_FALSE(f.applyLyricFromPhoneme(sung, QStringLiteral("a"), QStringLiteral("あ")));
    EXPECT_EQ(sung.lyric, QStringLiteral("か"));

    NoteEvent empty = findingNote(480, "");
    // The spelling is trimmed before it becomes the lyric, and the change is recorded at the
    // note's tick.
    EXPECT_TRUE(f.applyLyricFromPhoneme(empty, QStringLiteral("a"), QStringLiteral(" あ ")));
    EXPECT_EQ(empty.lyric, QStringLiteral("あ"));
    ASSERT_EQ(f.phonemeLyrics.size(), 1);
    EXPECT_EQ(f.phonemeLyrics[0].text, QStringLiteral("→あ（a）"));
    EXPECT_EQ(f.phonemeLyrics[0].tick, 480);
}

TEST_F(CeVIOFindingsTest, NoticesMergeByKindAndTrack)
{
    const NoteEvent kept = findingNote(1920);
    // This note is left out of the list given to appendNotices, as if a later import step had
    // removed it.
    const NoteEvent removed = findingNote(0);
    CeVIOFindings f;
    f.addDroppedNote(480, QStringLiteral("あ"), {{QStringLiteral("Clock"), "x"}});
    f.addPitchGuess(kept, {});
    f.addPitchGuess(removed, {});
    f.addTuningCurve(QStringLiteral("ピッチ曲線"));
    f.addTuningCurve(QStringLiteral("声質"));
    // A repeated curve name is ignored, so three calls leave two entries.
    f.addTuningCurve(QStringLiteral("ピッチ曲線"));
    EXPECT_EQ(f.tuningCurves.size(), 2);

    const QList<NoteEvent> notes{kept, findingNote(2400)};
    // The second call for track 0 must add to the existing notices: two curves twice make a count
    // of 4, one dropped note twice makes 2. The third call has no track and gets notices of its
    // own, with counts that start afresh.
    f.appendNotices(document, 0, notes);
    f.appendNotices(document, 0, notes);
    f.appendNotices(document, std::nullopt, {});

    const ImportNotice *tuning = notice(Kinds::cevioTuningCurves());
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->count, 4);
    // A curve has no note of its own, so its place takes the tick of the track's first note, here
    // 1920, and carries no note id.
    EXPECT_EQ(tuning->places[0].tick, 1920);
    EXPECT_EQ(tuning->places[0].text, QStringLiteral("ピッチ曲線（トラック全体）"));
    EXPECT_EQ(tuning->places[1].text, QStringLiteral("声質（トラック全体）"));
    EXPECT_FALSE(tuning->places[0].noteID);

    const ImportNotice *pitch = notice(Kinds::cevioPitchGuessed());
    ASSERT_TRUE(pitch);
    // Places keep the order in which the guesses were added: tick 1920 comes before tick 0.
    EXPECT_EQ(pitch->places[0].noteID, kept.id);
    EXPECT_FALSE(pitch->places[1].noteID); // the note is no longer among the track's notes
    EXPECT_EQ(pitch->places[1].tick, 0);
    EXPECT_TRUE(pitch->places[0].fixes.isEmpty());

    const ImportNotice *songWide = notice(Kinds::cevioTuningCurves(), std::nullopt);
    ASSERT_TRUE(songWide);
    EXPECT_EQ(songWide->places[0].tick, 0); // no notes: the start of the song
    EXPECT_EQ(notice(Kinds::cevioNotesDropped(), std::nullopt)->count, 1);
    EXPECT_EQ(notice(Kinds::cevioNotesDropped())->count, 2);

    // Curve names are stored as Japanese keys and translated only on appending, so the same
    // findings now give English text.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    MusicDocument english;
    f.appendNotices(english, 0, notes);
    EXPECT_EQ(english.importNotices.back().places[0].text,
              QStringLiteral("Pitch curve (whole track)"));
}

TEST_F(CeVIOFindingsTest, ParameterLabels)
{
    // Matching is exact and case-sensitive: "logf0" is not "LogF0" and gets the general label, as
    // do unknown and empty names. Two vibrato names share one label.
    const std::pair<const char *, const char *> cases[] = {
        {"Timing", "タイミング"}, {"LogF0", "ピッチ曲線"},
        {"C0", "音量の曲線"},     {"VibAmp", "ビブラート"},
        {"VibFrq", "ビブラート"}, {"Alpha", "声質"},
        {"Husky", "声質"},        {"", "声質"},
        {"logf0", "声質"},
    };
    for (const auto &[name, label] : cases)
        EXPECT_EQ(cevioParameterLabel(QString::fromUtf8(name)), QString::fromUtf8(label)) << name;
}

// Every text the CeVIO-family importers show must have a row in the
// translation table, or other interface languages would fall back to Japanese.
TEST_F(CeVIOFindingsTest, EveryShownTextIsTranslated)
{
    QStringList keys;
    for (const ImportNoticeKind &kind : Kinds::all()) {
        keys.append(kind.message);
        if (kind.detail)
            keys.append(*kind.detail);
        EXPECT_TRUE(kind.buttons.isEmpty()) << kind.key.toStdString();
    }
    for (auto error : {CCSParser::ParseError::invalidXML, CCSParser::ParseError::noNotes})
        keys.append(CCSParser::errorKey(error));
    for (auto error : {TSSLNParser::ParseError::notTSSLN, TSSLNParser::ParseError::noNotes,
                       TSSLNParser::ParseError::damaged, TSSLNParser::ParseError::unreadableTracks})
        keys.append(TSSLNParser::errorKey(error));
    // One name for each label that ParameterLabels expects; "Alpha" stands for the general one.
    for (const char *name : {"Timing", "LogF0", "C0", "VibAmp", "Alpha"})
        keys.append(cevioParameterLabel(QString::fromLatin1(name)));
    // These texts are listed by hand, so a new one used by an importer has to be added here to be
    // checked.
    for (const char *text : {"トラック全体の声の調整", "歌い方の配合", "しゃがれ声", "音ごとの言語",
                             "%@（トラック全体）", "使いません", "(空)"})
        keys.append(QString::fromUtf8(text));

    const TranslationTable &table = TranslationTable::shared();
    // Keys are collected rather than failed one by one, so a single run lists every gap. Japanese
    // needs no lookup because the keys are the Japanese texts.
    QStringList missing;
    for (const QString &key : keys) {
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvel
