// Lone small kana, "ー" and "っ", kana outside NEUTRINO's table, and small
// ya, yu, yo that do not combine.
#include "validation/validation_song_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;

// Narrows the result of a whole score check to one note and one category, so other findings in
// these short songs do not disturb the counts.
class KanaPlacementRulesTest : public ValidationFixture {
protected:
    // The target is matched by its id, so it must be the same note, or a copy of it, that was put
    // into the document.
    static QList<ValidationIssue> issuesOf(const MusicDocument &d, const NoteEvent &target, Category category)
    {
        QList<ValidationIssue> result;
        for (const auto &i : ofCategory(check(d), category)) {
            if (i.noteID == target.id)
                result.append(i);
        }
        return result;
    }
};

TEST_F(KanaPlacementRulesTest, SokuonNeedsASoundingNoteSoonAfter)
{
    struct Case
    {
        const char *next; // nullptr: no next note
        // Counted from the end of the っ note at 1440: a gap of 100 puts the next note at 1540, a
        // gap of 240 at 1680.
        int64_t gap;
        bool reported;
    };
    // A gap of 100 ticks still joins and one of 240 does not; the exact limit lies somewhere
    // between. A ー that touches the っ does not count as a sounding note, so that case is reported
    // too.
    for (const Case &c : {Case{"た", 100, false}, Case{"た", 240, true}, Case{nullptr, 0, true}, Case{"ー", 0, true}}) {
        QList<NoteEvent> notes{note(0, 480, "あ"), note(960, 480, "っ")};
        if (c.next)
            notes.append(note(1440 + c.gap, 480, c.next));
        const MusicDocument d = song({track(notes)});
        const auto issues = issuesOf(d, notes[1], Category::standaloneSpecial);
        ASSERT_EQ(issues.size(), c.reported ? 1 : 0) << c.gap;
        // Without a report the list is empty, and reading issues[0] would be out of range.
        if (c.reported) {
            EXPECT_EQ(issues[0].message, u8("単独「っ」音符"));
            EXPECT_TRUE(issues[0].detail->startsWith(u8("促音「っ」は後続のモーラに繋がって初めて発音されます。隣の音符が無い")));
            EXPECT_TRUE(issues[0].suggestions.isEmpty());
        }
    }
}

TEST_F(KanaPlacementRulesTest, MacronAfterARestIsLeftToTheLyricError)
{
    // か ends at 480 and ー starts at 960, so there is a rest between them and no sound to prolong.
    const QList<NoteEvent> notes{note(0, 480, "か"), note(960, 480, "ー")};
    const MusicDocument d = song({track(notes)});
    const auto issues = issuesOf(d, notes[1], Category::standaloneSpecial);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].severity, ValidationIssue::Severity::error);
    EXPECT_TRUE(issues[0].message.startsWith(u8("休符の後の「ー」（")));
}

TEST_F(KanaPlacementRulesTest, TwoSentenceDetailKeepsASpaceInEnglish)
{
    // The language is set before the check runs, because the detail read below is already English
    // text.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const QList<NoteEvent> notes{note(0, 480, "あ"), note(960, 480, "っ")};
    const auto issues = issuesOf(song({track(notes)}), notes[1], Category::standaloneSpecial);
    ASSERT_EQ(issues.size(), 1);
    // The searched text spans the joint between the two sentences, so it is found just when a
    // space separates them.
    EXPECT_TRUE(issues[0].detail->contains(QStringLiteral("mora. There"))) << issues[0].detail->toStdString();
}

TEST_F(KanaPlacementRulesTest, SmallYaAtTheStartOfALyric)
{
    // き ends exactly where ゃ starts. Touching keeps ゃ from counting as standalone, but the two
    // notes still do not combine into きゃ, so it is reported as an invalid youon.
    const QList<NoteEvent> touching{note(0, 480, "き"), note(480, 480, "ゃ")};
    const MusicDocument joined = song({track(touching)});
    EXPECT_TRUE(issuesOf(joined, touching[1], Category::standaloneSpecial).isEmpty());
    auto small = issuesOf(joined, touching[1], Category::invalidYouon);
    ASSERT_EQ(small.size(), 1);
    EXPECT_EQ(small[0].message, u8("不正な拗音「ゃ」"));
    EXPECT_EQ(labels(small[0]), QStringList{u8("「や」にする（拗音→大書き）")});

    // A rest now precedes ゃ, and the same note is reported in both categories. Their fix labels
    // differ although both offer や.
    const QList<NoteEvent> alone{note(0, 480, "き"), note(960, 480, "ゃ")};
    const MusicDocument lone = song({track(alone)});
    const auto standalone = issuesOf(lone, alone[1], Category::standaloneSpecial);
    ASSERT_EQ(standalone.size(), 1);
    EXPECT_EQ(labels(standalone[0]), QStringList{u8("「や」にする")});
    EXPECT_EQ(issuesOf(lone, alone[1], Category::invalidYouon).size(), 1);
}

TEST_F(KanaPlacementRulesTest, SmallKanaThatDoNotCombine)
{
    struct Case
    {
        const char *lyric;
        QStringList labels; // empty with reported false: no issue
        bool reported;
    };
    // ぢゃ is offered the spelling with the same sound, きゃ combines and passes, and in ゃゃ both small
    // kana are enlarged by a single fix.
    const QList<Case> cases{
        {"ぢゃ", {u8("「じゃ」にする（同じ音）")}, true},
        {"きゃ", {}, false},
        {"ゃゃ", {u8("「やや」にする（拗音→大書き）")}, true},
    };
    for (const Case &c : cases) {
        const QList<NoteEvent> notes{note(0, 480, c.lyric)};
        const auto issues = issuesOf(song({track(notes)}), notes[0], Category::invalidYouon);
        ASSERT_EQ(issues.size(), c.reported ? 1 : 0) << c.lyric;
        if (c.reported)
            EXPECT_EQ(labels(issues[0]), c.labels);
    }
}

TEST_F(KanaPlacementRulesTest, UnreadableKanaOnlyInsideReadableLyrics)
{
    // The first and third notes share tick 0, so the third is not sung. The second has nothing but
    // the unreadable kana.
    const QList<NoteEvent> notes{note(0, 480, "かヶ"), note(480, 480, "ヶ"), note(0, 480, "ゐヶ")};
    const MusicDocument d = song({track(notes)});
    auto issues = issuesOf(d, notes[0], Category::unreadableKana);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("読めない仮名「ヶ」"));
    EXPECT_TRUE(issues[0].suggestions.isEmpty());
    // A lyric made of ヶ alone is not reported in this category; it needs a readable kana beside
    // it, as in かヶ.
    EXPECT_TRUE(issuesOf(d, notes[1], Category::unreadableKana).isEmpty());
    // Also for a note that is not sung, with the modern spelling offered.
    issues = issuesOf(d, notes[2], Category::unreadableKana);
    ASSERT_EQ(issues.size(), 1);
    // The fix changes ゐ to い and leaves ヶ in place.
    EXPECT_EQ(labels(issues[0]), QStringList{u8("「いヶ」に置換")});
}

} // namespace
} // namespace orvel::test
