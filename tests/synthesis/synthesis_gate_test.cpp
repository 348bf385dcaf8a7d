/*
 * Checks the gate that looks over a song before synthesis and the messages built from what it
 * finds. check() takes a document and the indices of the tracks to sing and returns problems, each
 * with a kind, a place and a finished text. summary() and detail() then work from such a list
 * alone, so their tests use made-up problems and no song. Texts depend on the interface language,
 * which is shared by the whole process, so the fixture sets it before each test.
 */
#include "base/app_language.h"
#include "synthesis/synthesis_gate.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kind = SynthesisGate::Kind;

// The default pitch of 60 lies well inside the singable range, so tests about lyrics never meet a
// pitch problem by accident.
NoteEvent gateNote(int64_t tick, int64_t duration, const QString &lyric, int64_t pitch = 60)
{
    NoteEvent n(tick, duration, pitch);
    n.lyric = lyric;
    return n;
}

MusicDocument songWith(const QList<NoteEvent> &notes)
{
    MusicDocument song;
    song.tracks[0].notes = notes;
    return song;
}

class SynthesisGateTest : public ::testing::Test {
protected:
    // The expected texts are in Japanese, and a test that ran earlier in the same process may have
    // left another language set.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

TEST_F(SynthesisGateTest, NamesEachUnsingableNoteWithItsReason)
{
    // All kinds are compared in order, but only the last problem's text is. A null lastText means
    // there is no text to compare.
    struct Case {
        const char *name;
        QList<NoteEvent> notes;
        QList<Kind> kinds;
        const char *lastText;
    };
    // Places count from 1 at 480 ticks a beat, so tick 480 is bar 1, beat 2. Pitch 22 is A#0 and
    // refused, 23 is B0 and the lowest allowed. Each きゃ counts as two phonemes, so five of them
    // make 10, over the limit of 8. In the last row the second note's missing lyric is listed
    // before the first note's pitch, so problems are grouped by sort and not by position.
    const Case cases[] = {
        {"a held vowel opening the track", {gateNote(0, 480, QStringLiteral("ー"))}, {Kind::macronAfterRest},
         "1小節目1拍「ー」：休符の後の「ー」"},
        {"a held vowel right after an unreadable lyric",
         {gateNote(0, 480, QStringLiteral("xyz")), gateNote(480, 480, QStringLiteral("ー"))},
         {Kind::undefinedLyric, Kind::macronAfterRest},
         "1小節目2拍「ー」：読めない歌詞の後の「ー」"},
        {"a low note with a lyric", {gateNote(0, 480, QStringLiteral("あ"), 22)}, {Kind::pitchTooLow},
         "1小節目1拍「あ」：音が低すぎて NEUTRINO が止まります（A#0。B0 以上にしてください）"},
        {"a low note without a lyric is named once, for its lyric",
         {gateNote(0, 480, QStringLiteral(" "), 22)}, {Kind::emptyLyric}, "1小節目1拍「(空)」：歌詞未入力"},
        {"pitch 23 is fine", {gateNote(0, 480, QStringLiteral("あ"), 23)}, {}, nullptr},
        {"too many phonemes", {gateNote(0, 480, QStringLiteral("きゃきゃきゃきゃきゃ"))}, {Kind::tooManyPhonemes},
         "1小節目1拍「きゃきゃきゃきゃきゃ」：1音に音素が 10 個（NEUTRINO は8個まで）"},
        {"a sokuon after a phrase-initial sokuon",
         {gateNote(0, 480, QStringLiteral("っ")), gateNote(480, 480, QStringLiteral("っ"))},
         {Kind::afterStrandedSokuon},
         "1小節目2拍「っ」：句の頭の「っ」に続く「ー」「っ」"},
        {"lyric problems come before pitch problems",
         {gateNote(0, 480, QStringLiteral("か"), 10), gateNote(480, 480, QString())},
         {Kind::emptyLyric, Kind::pitchTooLow},
         "1小節目1拍「か」：音が低すぎて NEUTRINO が止まります（A#-1。B0 以上にしてください）"},
    };
    for (const Case &c : cases) {
        const auto problems = SynthesisGate::check(songWith(c.notes), {0});
        QList<Kind> kinds;
        for (const auto &p : problems)
            kinds.append(p.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        // The empty check guards last(), which must not be called on an empty list. Should
        // problems be missing, the comparison of kinds has already reported it.
        if (c.lastText && !problems.isEmpty())
            EXPECT_EQ(problems.last().text, QString::fromUtf8(c.lastText)) << c.name;
    }
}

TEST_F(SynthesisGateTest, ProblemCarriesTheStoredLyricAndTheNote)
{
    // Spaces and a zero-width space leave nothing to sing, so the note is a problem. The problem
    // must still carry the lyric exactly as stored, not a trimmed copy.
    const NoteEvent n = gateNote(960, 480, QStringLiteral(" \u200B "));
    const auto problems = SynthesisGate::check(songWith({gateNote(0, 480, QStringLiteral("あ")), n}), {0});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].noteID, n.id);
    EXPECT_EQ(problems[0].trackIndex, 0);
    EXPECT_EQ(problems[0].tick, 960);
    EXPECT_EQ(problems[0].lyric, n.lyric);
}

TEST_F(SynthesisGateTest, ASongWithNothingToSingIsOneProblem)
{
    MusicDocument empty = songWith({});
    empty.tracks.append(MusicTrack{});
    // Both tracks are empty, and the problem goes to the first index listed, here 1, not to the
    // lowest. It belongs to no note, hence the null id, tick 0 and empty lyric.
    const auto problems = SynthesisGate::check(empty, {1, 0});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].kind, Kind::noSungNotes);
    EXPECT_TRUE(problems[0].noteID.isNull());
    EXPECT_EQ(problems[0].trackIndex, 1);
    EXPECT_EQ(problems[0].tick, 0);
    EXPECT_TRUE(problems[0].lyric.isEmpty());
    EXPECT_EQ(problems[0].text, QStringLiteral("1小節目1拍：歌う音がありません。ピアノロールで歌詞のある音を入れてください"));

    // No listed track: only the song as a whole decides.
    EXPECT_TRUE(SynthesisGate::check(songWith({gateNote(0, 480, QStringLiteral("あ"))}), {}).isEmpty());
    // With no track listed there is no first index to take, so the problem falls to track 0.
    const auto none = SynthesisGate::check(empty, {});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].trackIndex, 0);

    // A listed index that names no track sings nothing.
    const auto missing = SynthesisGate::check(songWith({gateNote(0, 480, QStringLiteral("あ"))}), {7});
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].kind, Kind::noSungNotes);
}

TEST_F(SynthesisGateTest, NotesBeyondBarTwoThousandAreOneProblemAtTheEarliest)
{
    // A 4/4 bar is 4 × 480 = 1920 ticks, so this is the tick at which bar 2000 ends.
    const int64_t limitEnd = 2000 * 1920;
    QList<NoteEvent> notes{gateNote(0, 480, QStringLiteral("あ"))};
    // Starts 240 ticks before the limit and ends 240 after it. Crossing the limit is enough to
    // count, even though the note begins inside bar 2000.
    const NoteEvent crossing = gateNote(limitEnd - 240, 480, QStringLiteral("か"));
    notes.append(crossing);
    for (int i = 0; i < 5; ++i)
        notes.append(gateNote(limitEnd + 480 * (i + 1), 480, QStringLiteral("さ")));
    // The crossing note and the five after it make the 6 in the text. They are reported once, at
    // the earliest of them, so a long song does not flood the list.
    const auto problems = SynthesisGate::check(songWith(notes), {0});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].kind, Kind::beyondBarLimit);
    EXPECT_EQ(problems[0].noteID, crossing.id);
    EXPECT_TRUE(problems[0].text.contains(QStringLiteral("2000 小節目より後ろにかかる音 6 個は")));

    // This note ends at limitEnd - 1920, a full bar before the limit, and is accepted.
    const auto fits = SynthesisGate::check(songWith({gateNote(limitEnd - 2400, 480, QStringLiteral("あ"))}), {0});
    EXPECT_TRUE(fits.isEmpty());
}

TEST_F(SynthesisGateTest, PlacesNameTheTrackWhenSeveralAreSung)
{
    MusicDocument song = songWith({gateNote(0, 480, QString())});
    MusicTrack second;
    second.notes = {gateNote(1920, 480, QString())};
    song.tracks.append(second);
    // Two different tracks are sung, so each place starts with its track, counted from 1. The
    // second track's note at 1920 is the first beat of bar 2.
    const auto both = SynthesisGate::check(song, {0, 1});
    ASSERT_EQ(both.size(), 2);
    EXPECT_TRUE(both[0].text.startsWith(QStringLiteral("Tr.1 1小節目1拍「(空)」"))) << both[0].text.toStdString();
    EXPECT_TRUE(both[1].text.startsWith(QStringLiteral("Tr.2 2小節目1拍"))) << both[1].text.toStdString();
    // Naming the same track twice still means one track is sung, so the place has no track prefix.
    const auto repeated = SynthesisGate::check(song, {1, 1});
    ASSERT_FALSE(repeated.isEmpty());
    EXPECT_TRUE(repeated[0].text.startsWith(QStringLiteral("2小節目1拍")));
}

// Fills in only the kind and the text, which is all these summary and detail tests need. The
// one-character text makes the listed lines easy to build by hand.
SynthesisGate::Problem problemOf(Kind kind)
{
    SynthesisGate::Problem p;
    p.kind = kind;
    p.text = QStringLiteral("行");
    return p;
}

TEST_F(SynthesisGateTest, SummaryFollowsTheKindsPresent)
{
    struct Case {
        QList<Kind> kinds;
        const char *summary;
    };
    // A song with nothing to sing decides the summary even when another kind comes first in the
    // list. The bar limit decides it only when no other kind is present. Otherwise the count
    // leaves out notes beyond the limit, giving 3 of the 4 in the third row, and the wording
    // speaks of notes where a pitch problem is among them and of lyrics where none is.
    const Case cases[] = {
        {{Kind::beyondBarLimit, Kind::noSungNotes}, "歌う音がないため、合成を止めました（合成しても何も歌いません）。"},
        {{Kind::beyondBarLimit, Kind::beyondBarLimit},
         "曲が 2000 小節より長く、NEUTRINO へ渡せない音があります。その音は歌われないため、合成を止めました。"},
        {{Kind::emptyLyric, Kind::pitchTooLow, Kind::beyondBarLimit, Kind::undefinedLyric},
         "NEUTRINO が歌えない音が 3 音あります。このまま合成すると曲全体が失敗するため、合成を止めました。"},
        {{Kind::emptyLyric}, "NEUTRINO が歌えない歌詞が 1 音あります。このまま合成すると曲全体が失敗するため、合成を止めました。"},
        {{}, "NEUTRINO が歌えない歌詞が 0 音あります。このまま合成すると曲全体が失敗するため、合成を止めました。"},
    };
    for (const Case &c : cases) {
        QList<SynthesisGate::Problem> problems;
        for (Kind k : c.kinds)
            problems.append(problemOf(k));
        EXPECT_EQ(SynthesisGate::summary(problems), QString::fromUtf8(c.summary));
    }
}

TEST_F(SynthesisGateTest, DetailListsUpToTheLimitThenTheRestAndAdvice)
{
    QList<SynthesisGate::Problem> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.append(problemOf(Kind::emptyLyric));
    // Each listed line brings its own leading line break, so the single one added here leaves a
    // blank line under the summary.
    QString expected = SynthesisGate::summary(fifteen) + QStringLiteral("\n");
    for (int i = 0; i < 12; ++i)
        expected += QStringLiteral("\n・行");
    // 15 problems less the 12 shown leave 3. The advice closes the text because these problems can
    // be mended at the note.
    expected += QStringLiteral("\n…ほか 3 音\n\n"
                               "「問題一覧」の各行に直し方の釦があります（伸ばしは「ー」・休符の印は休符へ・音素は仮名へ・記号を外す など）。\n"
                               "釦の無い行は、ピアノロールで歌詞を打ち直すか、その音を休符にしてください。");
    EXPECT_EQ(SynthesisGate::detail(fifteen, 12), expected);

    // Neither of these kinds gets the advice about mending lyrics, so the text ends with the list.
    const QList<SynthesisGate::Problem> noAdvice{problemOf(Kind::beyondBarLimit), problemOf(Kind::noSungNotes)};
    EXPECT_EQ(SynthesisGate::detail(noAdvice, 12),
              SynthesisGate::summary(noAdvice) + QStringLiteral("\n\n・行\n・行"));
    // A limit of 0 lists nothing and counts every problem in the closing line.
    EXPECT_EQ(SynthesisGate::detail(noAdvice, 0),
              SynthesisGate::summary(noAdvice) + QStringLiteral("\n\n…ほか 2 音"));
}

TEST_F(SynthesisGateTest, TextsFollowTheInterfaceLanguageExceptTheUntranslatedFrame)
{
    // The text is built while check() runs, so it stays English after the language is switched
    // back. Switching back before the assertions means that a failing one cannot leave English set
    // for later tests.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const auto problems = SynthesisGate::check(songWith({gateNote(0, 480, QStringLiteral("あ"), 22)}), {0});
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].text.contains(QStringLiteral("「あ」：This note is too low and makes NEUTRINO stop (A#0; please use B0 or higher)")))
        << problems[0].text.toStdString();
}

} // namespace
} // namespace orvel
