/*
 * Checks the edit made by dragging on the ruler: its label, its effect on the song, and the tick
 * units for bars and the grid. An edit holds two ticks, and their order decides whether time is
 * inserted or deleted. The label needs only a tick distance and a document, while apply writes to
 * the model and its undo history.
 */
#include "editor/editor_fixture.h"
#include "editor/rulers/ruler_time_edit.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace orvel::test {
namespace {

class RulerTimeEditTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }
};

TEST_F(RulerTimeEditTest, LabelCountsBarsAndBeatsOfTheFirstSignature)
{
    MusicDocument s = model().document();
    // Whole bars win over beats: 1920 is one bar, but 960 is only half of one and reads as 2
    // beats, and 240 as 0.50.
    const std::pair<int64_t, const char *> cases[] = {
        {1920, "+1 小節 挿入"}, {3840, "+2 小節 挿入"}, {960, "+2 拍 挿入"},
        {240, "+0.50 拍 挿入"}, {-1920, "\u22121 小節 削除"}, {-480, "\u22121 拍 削除"},
        {0, "ドラッグで挿入/削除"},
    };
    for (const auto &[delta, text] : cases)
        EXPECT_EQ(RulerTimeEdit::label(delta, s), QString::fromUtf8(text)) << delta;

    // A later 3/4 does not change the unit: 1440 ticks are three 4/4 beats.
    s.timeSignatures = {{0, 4, 4}, {1920, 3, 4}};
    EXPECT_EQ(RulerTimeEdit::label(1440, s), QStringLiteral("+3 拍 挿入"));
}

TEST_F(RulerTimeEditTest, ReleaseInsertsRightwardAndDeletesLeftward)
{
    model().setDocument(song({track({note(0, 480), note(1920, 480), note(3840, 480)})}));
    struct Case
    {
        RulerTimeEdit edit;
        QList<int64_t> starts;
        QString step;
    };
    // Start and end tick: 3840 to 1920 cuts that bar out, dropping the note at 1920 and moving the
    // last one there. Equal ticks change nothing and record no step.
    const Case cases[] = {
        {{0, 480}, {480, 2400, 4320}, QStringLiteral("時間を挿入")},
        {{3840, 1920}, {0, 1920}, QStringLiteral("時間を削除")},
        {{1920, 1920}, {0, 1920, 3840}, QString()},
    };
    for (const Case &c : cases) {
        c.edit.apply(model());
        QList<int64_t> starts;
        for (const NoteEvent &n : model().document().tracks[0].notes)
            starts.append(n.tick);
        EXPECT_EQ(starts, c.starts);
        if (c.step.isEmpty()) {
            EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
        } else {
            EXPECT_EQ(model().undoHistoryLabels(), QStringList{c.step});
            model().undo();
        }
    }
}

TEST_F(RulerTimeEditTest, BarUnitIsTheBarInForce)
{
    MusicDocument s = model().document();
    s.timeSignatures = {{0, 4, 4}, {1920, 3, 4}};
    EXPECT_EQ(RulerTimeEdit::barUnit(s, 100), 1920);
    EXPECT_EQ(RulerTimeEdit::barUnit(s, 2000), 1440);
    // Without any signature the bar falls back to 4/4: 4 * 480 = 1920.
    s.timeSignatures.clear();
    EXPECT_EQ(RulerTimeEdit::barUnit(s, 0), 1920);
    model().setQuantizeValue(QuantizeValue::Eighth);
    EXPECT_EQ(RulerTimeEdit::gridUnit(model()), 240);
}

} // namespace
} // namespace orvel::test
