// The fixes offered for unreadable lyrics and for "ー" after a rest.
#include "validation/lyric_suggestions.h"

#include "lyrics/lyric_analysis.h"
#include "model/japanese_language_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Action = SuggestionAction;

// Pitch and everything else stay at the NoteEvent defaults, so a test that uses this note depends
// on its timing, its lyric and its id alone.
NoteEvent suggestionNote(int64_t tick, int64_t duration, const char *lyric)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.lyric = QString::fromUtf8(lyric);
    return n;
}

// One row of the table: the lyric under test, the note before it, and the full list of labels
// expected, in the order they are offered.
struct SuggestionCase
{
    // Becomes part of the gtest name through the lambda of the instantiation, so it must be unique
    // and made of ASCII letters and digits.
    const char *name;
    const char *lyric;
    std::optional<int64_t> gap; // none: no previous note
    // Read only when `gap` has a value; BreathFirst passes "" to fill the place.
    const char *previousLyric;
    bool previousSings;
    QStringList labels;
};

class LyricSuggestionsTest : public JapaneseLanguageFixture, public ::testing::WithParamInterface<SuggestionCase> {
protected:
    // The note under test starts at tick 1000 and the previous one at 0, so the gap is made by
    // shortening the previous note: a gap of 30 gives it 970 ticks. Readability comes from the
    // real analysis, so a change there can change the labels too.
    static LyricSuggestions::Input input(const SuggestionCase &c)
    {
        LyricSuggestions::Input in;
        in.note = suggestionNote(1000, 480, c.lyric);
        in.lyric = in.note.lyric;
        in.readability = LyricAnalysis::lyricReadability(in.lyric);
        if (c.gap)
            in.previous = suggestionNote(0, 1000 - *c.gap, c.previousLyric);
        // With 60 ticks of tolerance, the rows with gaps of 30 and 61 fall on either side of the
        // limit.
        in.joinTolerance = 60;
        in.previousSings = c.previousSings;
        return in;
    }
};

// Comparing the whole list makes the order of the fixes, and the lack of further ones, part of the
// expectation.
TEST_P(LyricSuggestionsTest, Labels)
{
    const SuggestionCase &c = GetParam();
    QStringList labels;
    for (const auto &s : LyricSuggestions::lyricSuggestions(input(c)))
        labels.append(s.label);
    EXPECT_EQ(labels, c.labels);
}

const QString kSuggestionRest = QString::fromUtf8("休符にする");
const QString kKeep = QString::fromUtf8("このまま（歌詞を直す）");

// The three "-" rows follow the gap: at 0 the join comes first, at 30 its label names the ticks to
// close, and at 61 it is gone and the rest leads. "a" after か can lengthen the previous note
// because か already ends in that vowel, while "ka" can only become か.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricSuggestionsTest,
    ::testing::Values(
        SuggestionCase{"Readable", "か", 0, "あ", true, {}},
        SuggestionCase{"RestWord", "rest", 0, "あ", true, {kSuggestionRest}},
        SuggestionCase{"Breath", "息", 0, "あ", true, {QString::fromUtf8("休符にして前の音にブレスを付ける")}},
        SuggestionCase{"BreathFirst", "息", std::nullopt, "", false, {kSuggestionRest}},
        SuggestionCase{"JoinMark", "-", 0, "あ", true, {QString::fromUtf8("「ー」にして前の音に続ける"), kSuggestionRest}},
        SuggestionCase{"JoinMarkGap30", "-", 30, "あ", true,
                       {QString::fromUtf8("「ー」にして前の音に続ける（隙間 30tk を詰める）"), kSuggestionRest}},
        SuggestionCase{"JoinMarkGap61", "-", 61, "あ", true, {kSuggestionRest, kKeep}},
        SuggestionCase{"RomajiLetter", "a", 0, "か", true,
                       {QString::fromUtf8("前の音に足す（「か」の長さを伸ばす）"), QString::fromUtf8("「あ」にする")}},
        SuggestionCase{"Romaji", "ka", 0, "か", true, {QString::fromUtf8("「か」にする")}},
        SuggestionCase{"PartlyReadable", "か！", 0, "あ", true, {QString::fromUtf8("「か」にする")}}),
    [](const auto &info) { return std::string(info.param.name); });

// These tests build their input by hand and take no parameter, so they can't share the
// parameterized fixture.
class LyricSuggestionsMacronTest : public JapaneseLanguageFixture {};

// The fix of a partly readable lyric is the same for every note that has
// the lyric, and its label follows the interface language.
TEST_F(LyricSuggestionsMacronTest, APartlyReadableLyricsFixFollowsTheLanguage)
{
    LyricSuggestions::Input in;
    in.note = suggestionNote(1000, 480, "か！");
    in.lyric = in.note.lyric;
    in.readability = LyricAnalysis::lyricReadability(in.lyric);
    const auto japanese = LyricSuggestions::lyricSuggestions(in);
    ASSERT_EQ(japanese.size(), 1);
    EXPECT_EQ(japanese[0].label, QString::fromUtf8("「か」にする"));
    // The action holds the new text without a note id or tick, which is why it can equal the one
    // made for another note below.
    EXPECT_EQ(japanese[0].action, Action::setLyric(QString::fromUtf8("か")));

    // The language is shared by the whole process, so it has to be set back to Japanese before the
    // last comparison.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    in.note = suggestionNote(5000, 240, "か！");
    const auto english = LyricSuggestions::lyricSuggestions(in);
    ASSERT_EQ(english.size(), 1);
    EXPECT_EQ(english[0].label, QString::fromUtf8("Change to “か”"));
    EXPECT_EQ(english[0].action, japanese[0].action);

    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    // `in.note` is still the second note here, so equality with the first list shows that neither
    // its timing nor its id enters the result.
    EXPECT_EQ(LyricSuggestions::lyricSuggestions(in), japanese);
}

TEST_F(LyricSuggestionsMacronTest, MacronRunAfterARest)
{
    LyricSuggestions::Input in;
    in.note = suggestionNote(1000, 480, "ー");
    in.lyric = in.note.lyric;
    in.readability = LyricAnalysis::lyricReadability(in.lyric);
    // Ends at 800, which leaves 200 ticks before the note, well past the tolerance of 60.
    in.previous = suggestionNote(0, 800, "か");
    in.joinTolerance = 60;
    in.isMacronAfterRest = true;
    in.previousSings = true;
    // The run includes the note itself, so three ids give the "3 音" in the second label, and that
    // fix removes all three notes together.
    in.restRun = {in.note.id, QUuid::createUuid(), QUuid::createUuid()};
    const auto fixes = LyricSuggestions::lyricSuggestions(in);
    ASSERT_EQ(fixes.size(), 2);
    EXPECT_EQ(fixes[0].label, QString::fromUtf8("前の音符「か」の母音「あ」を入れる"));
    EXPECT_EQ(fixes[0].action, Action::setLyric(QString::fromUtf8("あ")));
    EXPECT_EQ(fixes[1].label, QString::fromUtf8("休符にする（続く「ー」も合わせて 3 音）"));
    EXPECT_EQ(fixes[1].action, Action::removeNotes(in.restRun));
}

TEST_F(LyricSuggestionsMacronTest, JoinWithAGapClosesItOnThePreviousNote)
{
    LyricSuggestions::Input in;
    in.note = suggestionNote(1000, 480, "-");
    in.lyric = in.note.lyric;
    in.readability = LyricAnalysis::lyricReadability(in.lyric);
    // Ends at 970, so the gap is 30 ticks and within the tolerance.
    in.previous = suggestionNote(0, 970, "か");
    in.joinTolerance = 60;
    in.previousSings = true;
    const auto fixes = LyricSuggestions::lyricSuggestions(in);
    ASSERT_FALSE(fixes.isEmpty());
    // The previous note keeps its start at 0 and grows from 970 to 1000 ticks, up to the start of
    // the next one. The timing edit comes before the lyric edit, and the comparison covers both
    // steps.
    EXPECT_EQ(fixes[0].action, Action::sequence({Action::setTiming({NoteTimingEdit{in.previous->id, 0, 1000}}),
                                                 Action::setLyric(QString::fromUtf8("ー"))}));
}

} // namespace
} // namespace orvel
