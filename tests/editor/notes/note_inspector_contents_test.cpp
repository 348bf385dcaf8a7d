/*
 * Checks the values the note inspector shows, computed from a plain list of notes: the texts and
 * rows for no, one or several selected notes, and the tick lengths behind its length buttons. The
 * expected texts are Japanese, so the fixture switches the language before each test.
 */
#include "editor/editor_fixture.h"
#include "editor/notes/note_inspector_contents.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace orvel::test {
namespace {

class NoteInspectorContentsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }
};

TEST_F(NoteInspectorContentsTest, RowsDependOnHowManyNotesAreSelected)
{
    const NoteInspectorContents none = NoteInspectorContents::of({});
    EXPECT_TRUE(none.showsPlaceholder());
    EXPECT_EQ(none.countText, QStringLiteral("0 選択中"));

    const NoteInspectorContents one = NoteInspectorContents::of({note(960, 480, 61)});
    using Row = std::pair<QString, QString>;
    EXPECT_EQ(one.rows, (QList<Row>{{QStringLiteral("音名"), QStringLiteral("C#4")},
                                    {QStringLiteral("MIDI"), QStringLiteral("61")},
                                    {QStringLiteral("位置 tick"), QStringLiteral("960")},
                                    {QStringLiteral("長さ tick"), QStringLiteral("480")}}));
    EXPECT_EQ(one.lyricHint, QStringLiteral("Returnで反映"));

    const NoteInspectorContents three = NoteInspectorContents::of({note(0, 1, 67), note(1, 1, 60), note(2, 1, 64)});
    EXPECT_EQ(three.countText, QStringLiteral("3 選択中"));
    // The range runs from the lowest to the highest pitch, not from the first note to the last:
    // 67, 60, 64 gives 60 to 67.
    EXPECT_EQ(three.rows, (QList<Row>{{QStringLiteral("音域 (MIDI)"), QStringLiteral("60 \u301C 67")},
                                      {QStringLiteral("音符数"), QStringLiteral("3")}}));
    EXPECT_EQ(three.lyricHint, QStringLiteral("Returnで全選択音符に反映"));
}

TEST_F(NoteInspectorContentsTest, LengthButtonsNeverGiveZeroTicks)
{
    const auto at480 = NoteInspectorContents::lengthButtons(480);
    QList<int64_t> ticks;
    for (const auto &button : at480)
        ticks.append(button.second);
    EXPECT_EQ(ticks, (QList<int64_t>{1920, 960, 480, 240, 120}));
    EXPECT_EQ(at480.last().first, QStringLiteral("1/16"));
    // A sixteenth is a quarter of the ppq: 120 ticks at 480, but half a tick at 2, which is raised
    // to 1.
    EXPECT_EQ(NoteInspectorContents::lengthButtons(2).last().second, 1);
}

} // namespace
} // namespace orvel::test
