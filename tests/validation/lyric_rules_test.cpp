// The lyric checks through the whole score check: category, severity,
// message, the end of the detail and the fix labels per lyric.
#include "validation/validation_song_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;
using Action = SuggestionAction;

// Several cases expect a detail that ends with this sentence, so a change of its wording is made
// here, and also in the PunctuationOnly case, which spells it out after a line break.
const char *const kUnreadable = "NEUTRINO はこの歌詞を読めず、1音でもあると曲全体が失敗します。";

class LyricRulesTest : public ValidationFixture {
protected:
    // The lyric-check issues of a note sung after "あ", or of a second note
    // on the first one's tick (not sung) when `sung` is false.
    QList<ValidationIssue> issuesFor(const char *lyric, bool sung = true)
    {
        // A sung target starts at 480, right after あ. An unsung one starts at 0 together with あ,
        // which takes the voice.
        const NoteEvent target = sung ? note(480, 480, lyric) : note(0, 480, lyric);
        const MusicDocument d = song({track({note(0, 480, "あ"), target})});
        QList<ValidationIssue> result;
        for (const auto &issue : check(d)) {
            // A target on the same tick as あ may also be reported as a chord. That finding comes
            // from the way the test places the note, not from its lyric, so it is left out.
            if (issue.noteID == target.id && issue.category != Category::chordAtSameTick)
                result.append(issue);
        }
        return result;
    }
};

// One lyric with the single issue expected for it. Without a category the remaining expectations
// are not looked at, so those rows fill them with neutral values.
struct LyricCase
{
    const char *name;
    const char *lyric;
    bool sung;
    std::optional<Category> category; // none: no issue
    Severity severity;
    const char *message;
    // A null pointer means that the end of the detail is not checked.
    const char *detailEnd;
    QStringList labels;
};

class LyricRulesCaseTest : public LyricRulesTest, public ::testing::WithParamInterface<LyricCase> {};

TEST_P(LyricRulesCaseTest, Issue)
{
    const LyricCase &c = GetParam();
    const auto issues = issuesFor(c.lyric, c.sung);
    if (!c.category) {
        // QList::value gives a default issue when the index is out of range, so the message can be
        // built even when the list is empty, where operator[] would not be allowed.
        EXPECT_TRUE(issues.isEmpty()) << issues.value(0).message.toStdString();
        return;
    }
    // Index 1 is the first surplus issue, which is the useful one to print when there are too
    // many.
    ASSERT_EQ(issues.size(), 1) << issues.value(1).message.toStdString();
    const ValidationIssue &issue = issues[0];
    EXPECT_EQ(issue.category, *c.category);
    EXPECT_EQ(issue.severity, c.severity);
    EXPECT_EQ(issue.message, u8(c.message));
    if (c.detailEnd)
        EXPECT_TRUE(issue.detail->endsWith(u8(c.detailEnd))) << issue.detail->toStdString();
    EXPECT_EQ(labels(issue), c.labels);
}

// These labels are defined above the case list because it copies them during static
// initialisation, which runs from top to bottom within one source file.
const QString kRest = u8("休符にする");
const QString kJoin = u8("「ー」にして前の音に続ける");

// Several rows come in sung and unsung forms: ！ is an error when sung and a warning when not,
// since an unsung lyric does not make the song fail. かき has 4 phonemes and is a warning that may
// be kept; かきくけあ has 4 × 2 + 1 = 9, over the limit of 8, so it is an error without the keep
// button.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricRulesCaseTest,
    ::testing::Values(
        LyricCase{"ReadableKana", "か", true, std::nullopt, Severity::info, "", nullptr, {}},
        LyricCase{"Diphthong", "あい", true, std::nullopt, Severity::info, "", nullptr, {}},
        LyricCase{"VowelAndN", "かん", true, std::nullopt, Severity::info, "", nullptr, {}},
        LyricCase{"TwoSyllables", "かき", true, Category::multiSyllable, Severity::warning,
                  "1つの音符に何音も入っている「かき」（2 音節）", nullptr,
                  {u8("音節ごとに音符を分ける（2 音）"), u8("このまま")}},
        LyricCase{"PartlyReadable", "か！", true, Category::symbols, Severity::warning, "歌詞に記号「か！」",
                  "\nNEUTRINO は「か」だけを歌い、後ろの「！」は読みません（曲は歌えます）。", {u8("「か」にする")}},
        LyricCase{"PunctuationOnly", "！", true, Category::symbols, Severity::error, "記号だけの歌詞「！」",
                  "\nNEUTRINO はこの歌詞を読めず、1音でもあると曲全体が失敗します。", {kJoin, kRest}},
        LyricCase{"PunctuationNotSung", "！", false, Category::symbols, Severity::warning, "記号だけの歌詞「！」",
                  "歌わない音は休符にしてください。", {}},
        LyricCase{"UtauRest", "R", true, Category::utauResidue, Severity::error, "UTAU の印が歌詞に入っています「R」",
                  kUnreadable, {kRest}},
        LyricCase{"UtauStrengthNotSung", "あ強", false, Category::utauResidue, Severity::warning,
                  "UTAU の印が歌詞に入っています「あ強」", "取り除いてください。", {}},
        LyricCase{"StrengthAloneNotSung", "強", false, Category::invalidLyricChars, Severity::warning,
                  "歌詞「強」に非ひらがな/カタカナ文字", nullptr, {}},
        LyricCase{"FullWidthDigit", "２", true, Category::mixedDigits, Severity::error, "歌詞に数字・英字「２」",
                  kUnreadable, {kJoin, kRest}},
        LyricCase{"HalfWidthKana", "ｶ", true, Category::invalidLyricChars, Severity::error,
                  "歌詞「ｶ」に非ひらがな/カタカナ文字", kUnreadable, {u8("「カ」にする")}},
        LyricCase{"EffectiveVowelDrop", "す’き", true, std::nullopt, Severity::info, "", nullptr, {}},
        LyricCase{"IneffectiveVowelDrop", "’あ", true, Category::symbols, Severity::warning,
                  "歌詞「’あ」の母音脱落「’」は、この位置では効きません", "鉤括弧 …）を歌詞から消す」で外せます。",
                  {u8("「あ」にする")}},
        LyricCase{"Falsetto", "あ※", true, Category::symbols, Severity::warning,
                  "歌詞「あ※」に CeVIO・VoiSona のファルセットの記号「※」", "NEUTRINO は「あ」だけを歌い、後ろの「※」は読みません（曲は歌えます）。",
                  {u8("「あ」にする")}},
        LyricCase{"ControlInside", "あ\aい", true, Category::emojiControl, Severity::warning,
                  "歌詞「あ<U+0007>い」に見えない制御文字", nullptr, {u8("「あい」にする")}},
        LyricCase{"ControlOnlyNotSung", "\a", false, Category::emojiControl, Severity::warning,
                  "歌詞「<U+0007>」に見えない制御文字", nullptr, {kRest, u8("このまま（歌詞を入れる）")}},
        LyricCase{"NinePhonemes", "かきくけあ", true, Category::multiSyllable, Severity::error,
                  "1音符に音素が 9 個「かきくけあ」（NEUTRINO は8個まで）",
                  "9個以上あると NEUTRINO が途中で止まり、曲全体が歌えません（2026-09-25 測定）。音節ごとに音符を分けてください。",
                  {u8("音節ごとに音符を分ける（5 音）")}},
        LyricCase{"KanaUnreadableNotSung", "ヶ", false, std::nullopt, Severity::info, "", nullptr, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LyricRulesTest, ControlCharacterDetailNamesTheCode)
{
    const auto issues = issuesFor("あ\aい");
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].detail->startsWith(u8("目に見えない制御文字（U+0007）が入っています。")));
    // The fix drops just the control character and keeps the kana on both sides of it.
    EXPECT_EQ(issues[0].suggestions[0].action, Action::setLyric(u8("あい")));
}

TEST_F(LyricRulesTest, MacronRunAfterARestIsReportedOnceAtItsFirstNote)
{
    // か ends at 480 and the first ー starts at 600, a rest of 120 ticks. The three ー notes touch
    // one another from 600 to 2040, so they form one run.
    const MusicDocument d = song({track({note(0, 480, "か"), note(600, 480, "ー"), note(1080, 480, "ー"),
                                         note(1560, 480, "ー")})});
    const auto issues = ofCategory(check(d), Category::standaloneSpecial);
    ASSERT_EQ(issues.size(), 1);
    const ValidationIssue &issue = issues[0];
    EXPECT_EQ(issue.severity, Severity::error);
    // The issue belongs to the first ー of the run, where the rest breaks the link to か.
    EXPECT_EQ(issue.noteID, d.tracks[0].notes[1].id);
    EXPECT_EQ(issue.message, u8("休符の後の「ー」が 3 音続いています（%1）").arg(BarRuler(480, {}).positionLabel(600)));
    // The end covers the whole run: the last ー starts at 1560 and lasts 480.
    EXPECT_EQ(issue.endTick, 2040);
    // The first fix takes its vowel from か, the last note before the rest. The second turns all
    // three ー notes into rests, since the later ones would otherwise again follow a rest.
    EXPECT_EQ(labels(issue), (QStringList{u8("前の音符「か」の母音「あ」を入れる"),
                                          u8("休符にする（続く「ー」も合わせて 3 音）")}));
}

TEST_F(LyricRulesTest, MacronAfterUnreadableLyric)
{
    // The notes touch, so the cause is not a rest: x cannot be read and gives ー no vowel to
    // prolong.
    const MusicDocument d = song({track({note(0, 480, "x"), note(480, 480, "ー")})});
    const auto issues = ofCategory(check(d), Category::standaloneSpecial);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].message.startsWith(u8("読めない歌詞の後の「ー」（")));
    EXPECT_TRUE(issues[0].detail->startsWith(u8("「ー」は直前の音の母音を伸ばします。")));
}

TEST_F(LyricRulesTest, PhonemeWrittenLyricsGiveOneTrackIssue)
{
    QList<NoteEvent> notes{note(0, 480, "k a"), note(480, 480, "s a"), note(960, 480, "xyz")};
    // The source phonemes equal the lyric here, which stands for a lyric that is still written in
    // phonemes. They must be set before the song is built from the notes.
    for (NoteEvent &n : notes)
        n.sourcePhonemes = n.lyric;
    const MusicDocument d = song({track(notes)});
    const auto issues = ofCategory(check(d), Category::invalidLyricChars);
    // Three such notes on a track are gathered into one issue instead of one each.
    ASSERT_EQ(issues.size(), 1);
    const ValidationIssue &issue = issues[0];
    EXPECT_EQ(issue.message, u8("1トラック：音素で書かれた歌詞が 3 音あります（例「k a」）"));
    // Each fix counts its own notes: k a and s a can be written as kana, while xyz cannot and is
    // offered as a rest.
    EXPECT_EQ(labels(issue), (QStringList{u8("仮名へ写せる 2 音を直す（例「k a」→「か」）"),
                                          u8("仮名へ写せない 1 音を休符にする（例「xyz」）"), u8("このまま（歌詞を直す）")}));
    EXPECT_EQ(issue.jumpPlaces.size(), 3);
    // The last note starts at 960 and lasts 480, so the issue ends at 1440.
    EXPECT_EQ(issue.endTick, 1440);
    // Three places in the detail have two separators between them.
    EXPECT_EQ(issue.detail->count(u8("・")), 2);
}

TEST_F(LyricRulesTest, HundredAndOnePhonemeNotesListAHundredPlaces)
{
    QList<NoteEvent> notes;
    // 101 notes are one more than the detail lists, so exactly one is left for the closing line.
    for (int i = 0; i < 101; ++i) {
        notes.append(note(i * 480, 480, "k a"));
        notes.last().sourcePhonemes = notes.last().lyric;
    }
    const auto issues = ofCategory(check(song({track(notes)})), Category::invalidLyricChars);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].detail->endsWith(u8("…ほか 1 か所")));
    // The limit shortens just the list of places; the fix still covers all 101 notes. As each of
    // them can be written as kana, no button for rests appears.
    EXPECT_EQ(labels(issues[0]), QStringList{u8("仮名へ写せる 101 音を直す（例「k a」→「か」）")});
}

} // namespace
} // namespace orvel::test
