/*
 * Drives the toolbar popover views for note colour, scale assist, MIDI input and shortcuts as a
 * user would, with mouse clicks on their child widgets, and then reads the result from the shared
 * model, the fake MIDI manager or a callback. Expected texts are Japanese, so the tests that
 * compare them call useJapanese() before they build a view. Text scale and cut recording are
 * process-wide, so a test that changes one puts it back before it ends.
 */
#include "editor/ui/toolbar/midi_input_settings_view.h"
#include "editor/ui/toolbar/note_color_picker_view.h"
#include "editor/ui/toolbar/scale_assist_view.h"
#include "editor/ui/toolbar/shortcuts_guide_view.h"

#include "app/fake_audio_devices.h"
#include "base/text_scale.h"
#include "base/ui/text_fit.h"
#include "editor/editor_fixture.h"
#include "model/note_color_catalog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace orvel::test {
namespace {

using PopoverViewTest = EditorFixture;

TEST_F(PopoverViewTest, ColourPickerMarksTheExactColourNamesTheHoveredOneAndResets)
{
    useJapanese();
    const QList<NoteColorCatalog> &palette = NoteColorCatalog::all();
    QStringList chosen;
    int resets = 0;
    {
        // A lower-case palette colour is named but marks nothing; no voice,
        // no reset.
        NoteColorPickerView view(palette[2].hex.toLower(), std::nullopt, nullptr,
                                 [&](const QString &hex) { chosen << hex; });
        // The indexes used below rest on this: swatch 7 has to give palette[7], so the swatches
        // follow the palette's order.
        EXPECT_EQ(view.swatches().size(), 26);
        EXPECT_EQ(view.headerName(), palette[2].localizedName());
        EXPECT_EQ(view.explanation(), nullptr);
        EXPECT_EQ(view.resetButton(), nullptr);
        // Hovering overrides the header name for as long as it lasts; nullopt ends it and brings
        // back the name of the current colour, palette[2].
        view.setHoveredHex(palette[5].hex);
        EXPECT_EQ(view.headerName(), palette[5].localizedName());
        view.setHoveredHex(std::nullopt);
        EXPECT_EQ(view.headerName(), palette[2].localizedName());
        QTest::mouseClick(view.swatches()[7], Qt::LeftButton);
        EXPECT_EQ(chosen, QStringList{palette[7].hex});
    }
    // This colour is outside the palette, so the header has no name to show. The voice name and
    // the reset callback are given together here and were both absent above, where neither the
    // explanation nor the reset button existed.
    NoteColorPickerView voiced(QStringLiteral("#123456"), QStringLiteral("MERROW"), [&] { ++resets; },
                               [&](const QString &) {});
    EXPECT_EQ(voiced.headerName(), QString());
    ASSERT_NE(voiced.explanation(), nullptr);
    ASSERT_NE(voiced.resetButton(), nullptr);
    QTest::mouseClick(voiced.resetButton(), Qt::LeftButton);
    EXPECT_EQ(resets, 1);
}

TEST_F(PopoverViewTest, ScaleAssistKeyboardSwitchAndKeyMenu)
{
    useJapanese();
    model().setDocument(MusicDocument{});
    model().setScaleOnlyDisplay(true);
    ScaleAssistView view(model());
    // Disabled and checked are separate states: with the mode off the switch can't be used, yet it
    // still shows the model's setScaleOnlyDisplay(true).
    EXPECT_FALSE(view.scaleOnlyButton()->isEnabled());
    EXPECT_TRUE(view.scaleOnlyButton()->isChecked()); // the stored choice stays shown
    EXPECT_EQ(view.keyboardHelp(), QStringLiteral("モードをオフ以外にすると使えます。"));

    QTest::mouseClick(view.modeButtons()[1], Qt::LeftButton);
    EXPECT_EQ(model().scaleAssist().mode, ScaleAssistMode::Display);
    EXPECT_TRUE(view.scaleOnlyButton()->isEnabled());
    // Turning the mode on is enough to collapse the rows, because the scale-only choice was stored
    // before the view existed.
    EXPECT_TRUE(model().isRowCollapseActive());

    // A key from the menu: root of its major key, the song's first key.
    model().setScaleAssist({ScaleAssistMode::Lock, ScaleType::Dorian, 0});
    model().resetUndoHistory();
    // The argument counts sharps. Three fifths up from C is 3 x 7 = 21 semitones, and 21 mod 12 =
    // 9, which is A. Lock must survive the choice.
    view.chooseKey(3);
    EXPECT_EQ(model().scaleAssist().rootPitch, 9);
    EXPECT_EQ(model().scaleAssist().mode, ScaleAssistMode::Lock);
    EXPECT_EQ(view.rootPicker()->currentText(), QStringLiteral("A"));
    // Emitting the combo box's signal stands in for a user's pick without moving its current
    // index. Entry 1 is natural minor, and the root stays at 9.
    view.scaleTypePicker()->activated(1);
    EXPECT_EQ(model().scaleAssist().scaleType, ScaleType::NaturalMinor);
    EXPECT_EQ(model().scaleAssist().rootPitch, 9);
    // Fifteen is the number of key signatures from seven flats to seven sharps, with C major
    // between them.
    EXPECT_EQ(view.keyMenuButton()->menu()->actions().size(), 15);

    PitchCurve curve;
    curve.frequencies = {220.0f, 220.0f};
    // The mode is still Lock here, so an edited pitch curve disables the switch by itself and its
    // help text takes over from the one about the mode.
    model().setEditedPitchCurve(curve);
    EXPECT_FALSE(view.scaleOnlyButton()->isEnabled());
    EXPECT_EQ(view.keyboardHelp(), QStringLiteral("ピッチカーブ編集中は全鍵表示に固定されます。"));
}

TEST_F(PopoverViewTest, MIDIPopoverConnectsDisconnectsAndShowsTheLastNote)
{
    useJapanese();
    testing::FakeMIDIInputManager midi;
    {
        MIDIInputSettingsView empty(midi);
        EXPECT_NE(empty.emptyState(), nullptr);
        EXPECT_TRUE(empty.sourceRows().isEmpty());
        // The mode is written to the manager, not kept in the view, so stepInput outlives this
        // block and is the current mode for the second view.
        QTest::mouseClick(empty.modeRows()[2], Qt::LeftButton);
        EXPECT_EQ(midi.mode(), MIDIInputManager::Mode::stepInput);
    }
    midi.systemSources = {{11, QStringLiteral("Keys A")}, {12, QStringLiteral("Keys B")}};
    MIDIInputSettingsView view(midi);
    EXPECT_EQ(midi.refreshes, 0); // opening does not rescan
    QTest::mouseClick(view.rescanButton(), Qt::LeftButton);
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(view.sourceRows().size(), 2);
    EXPECT_EQ(view.emptyState(), nullptr);

    // A click on a row connects its source, a click on another row switches from 11 to 12, and a
    // click on the row already connected disconnects it.
    QTest::mouseClick(view.sourceRows()[0], Qt::LeftButton);
    EXPECT_EQ(midi.connectedSourceRef(), 11u);
    QTest::mouseClick(view.sourceRows()[1], Qt::LeftButton);
    EXPECT_EQ(midi.connectedSourceRef(), 12u);
    QTest::mouseClick(view.sourceRows()[1], Qt::LeftButton);
    EXPECT_EQ(midi.connectedSourceRef(), std::nullopt);

    // Choosing the current mode writes nothing.
    QSignalSpy changes(&midi, &MIDIInputManager::propertyChanged);
    QTest::mouseClick(view.modeRows()[2], Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);

    // isHidden() reads the row's own hide flag. The view isn't shown in this test, so isVisible()
    // would be false even after a note.
    EXPECT_TRUE(view.lastInputRow()->isHidden());
    midi.handleNoteOn(60, 90);
    EXPECT_FALSE(view.lastInputRow()->isHidden());
    EXPECT_EQ(view.lastInputText(), QStringLiteral("直近入力: C4 (60)"));
}

TEST_F(PopoverViewTest, MIDIPopoverCountsACutModeNameButNotACutDeviceName)
{
    // A mode's name is an interface text, meant to fit; a device's name is
    // the system's, of any length, and cut at its end by design.
    useJapanese();
    // Recording has to be on before the rows are painted, since cuts are noted while text is
    // drawn.
    TextFit::setRecording(true);
    testing::FakeMIDIInputManager midi;
    const QString device = QStringLiteral("USB MIDI Keyboard with a very long name from its maker");
    midi.systemSources = {{11, device}};
    midi.refreshSources();
    MIDIInputSettingsView view(midi);
    view.setFixedWidth(96);
    view.show();
    // grab() paints each row at once, so the cuts are there to read without waiting for the event
    // loop.
    for (QWidget *row : view.modeRows() + view.sourceRows())
        row->grab();
    QStringList noted;
    for (const TextFit::Cut &cut : TextFit::recordedCuts())
        noted.append(cut.text);
    TextFit::setRecording(false);
    EXPECT_TRUE(noted.contains(QStringLiteral("リアルタイム録音"))) << noted.join(u',').toStdString();
    EXPECT_FALSE(noted.contains(device));
}

TEST_F(PopoverViewTest, ShortcutGuideKeepsItsWidthAtTheLargestTextSize)
{
    // The scale is shared by the whole process. The guide lives in an inner block so that it is
    // gone before the old size returns.
    const TextScale::Size previous = TextScale::shared().size();
    TextScale::shared().setSize(TextScale::Size::XLarge);
    {
        ShortcutsGuideView guide;
        guide.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(guide.width(), ShortcutsGuideView::kWidth);
        EXPECT_EQ(guide.height(), ShortcutsGuideView::kHeight);
        // The table is taller than the pane, so it scrolls.
        EXPECT_GT(guide.widget()->sizeHint().height(), ShortcutsGuideView::kHeight);
    }
    TextScale::shared().setSize(previous);
}

} // namespace
} // namespace orvel::test
