/*
 * Checks how the track column's width goes from a saved setting to the screen, and which texts and
 * colours the editor panel shows. A width is read and dragged without limits, and shown() fits it
 * to the space at hand. The width tests work on plain values, while the panel tests need the
 * fixture for its language switch and voice colours.
 */
#include "editor/arrangement/track_column_width.h"

#include "editor/editor_panel_texts.h"
#include "editor/editor_fixture.h"

#include <limits>

using namespace orvel;

TEST(TrackColumnWidthTest, ShownWidth)
{
    struct Case {
        double stored, available, shown;
    };
    // The results fit a range of 240 to 520 that also leaves 360 points of the available width
    // free, with the minimum winning. 400 in 700 gives 340; 400 in 500 would give 140 and becomes
    // 240.
    const QList<Case> cases{
        {300, 1000, 300}, {400, 700, 340}, {400, 500, 240}, {100, 500, 240}, {100, 1200, 240},
        {900, 880, 520},  {900, 2000, 520}, {900, 700, 340},
        {std::numeric_limits<double>::quiet_NaN(), 1000, 300},
        {300, std::numeric_limits<double>::infinity(), 240},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrackColumnWidth::shown(c.stored, c.available), c.shown)
            << c.stored << " in " << c.available;
}

TEST(TrackColumnWidthTest, StoredWishesAndDrags)
{
    EXPECT_EQ(TrackColumnWidth::stored(QVariant()), 300);
    EXPECT_EQ(TrackColumnWidth::stored(QVariant(QStringLiteral("wide"))), 300);
    // Qt reads this text as a number, so it takes a check for finite values, not just a failed
    // conversion, to reach the default.
    EXPECT_EQ(TrackColumnWidth::stored(QVariant(QStringLiteral("nan"))), 300);
    EXPECT_EQ(TrackColumnWidth::stored(QVariant(std::numeric_limits<double>::infinity())), 300);
    EXPECT_EQ(TrackColumnWidth::stored(QVariant(QStringLiteral("412.5"))), 412.5);
    EXPECT_EQ(TrackColumnWidth::stored(QVariant(900.0)), 900); // kept unclamped
    EXPECT_EQ(TrackColumnWidth::dragged(300, 50), 350);
    // A drag may go past 520; the limit is applied when the width is shown.
    EXPECT_EQ(TrackColumnWidth::dragged(520, 400), 920);
}

class EditorPanelTextsTest : public orvel::test::EditorFixture {};

TEST_F(EditorPanelTextsTest, SelectionReadoutAndHeaderColour)
{
    // The expected strings are Japanese, so the language must be set before the first text is
    // asked for.
    useJapanese();
    EXPECT_EQ(EditorPanelTexts::selectionReadout(std::nullopt), QString());
    NoteEvent plain = orvel::test::note(0, 480, 60, QString());
    EXPECT_EQ(EditorPanelTexts::selectionReadout(plain), QStringLiteral("選択: C4  "));
    NoteEvent sung = orvel::test::note(480, 480, 62, QStringLiteral("あ"));
    EXPECT_EQ(EditorPanelTexts::selectionReadout(sung), QStringLiteral("選択: D4  あ"));
    EXPECT_EQ(EditorPanelTexts::noteCount(12), QStringLiteral("12 音符"));

    MusicTrack track;
    track.colorHex = QStringLiteral("#112233");
    EXPECT_EQ(EditorPanelTexts::trackColorHex(track, voiceColors()), QStringLiteral("#112233"));
    track.characterName = QStringLiteral("MERROW");
    const std::optional<QString> voice = voiceColors().colorHex(track.characterName);
    ASSERT_TRUE(voice.has_value());
    // A known voice's colour wins over the track's own, which is still set to #112233.
    EXPECT_EQ(EditorPanelTexts::trackColorHex(track, voiceColors()), *voice);
}
