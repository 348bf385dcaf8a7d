// The popovers' fixed tables and small rules: shortcut guide, scale assist,
// note colours and MIDI input.
#include "editor/transport/midi_input_texts.h"
#include "editor/notes/note_color_picker_texts.h"
#include "editor/notes/scale_assist_texts.h"
#include "editor/shortcut_guide_table.h"
#include "editor_fixture.h"
#include "model/note_color_catalog.h"
#include "model/scale_type.h"
#include "toolbar_language_guard.h"

namespace orvel::test {
namespace {

TEST(ShortcutGuideTableTest, OnlyWordedKeysAreLookedUp)
{
    // In English a looked-up text differs from the stored one, so the inequalities below show that
    // a lookup took place.
    LanguageGuard en(AppLanguage::Lang::En);
    const auto &sections = ShortcutGuideTable::sections();
    ASSERT_EQ(sections.size(), 8);
    int fixedKeys = 0;
    for (const ShortcutGuideSection &section : sections) {
        EXPECT_NE(section.shownTitle(), section.title) << section.title.toStdString();
        for (const ShortcutGuideRow &row : section.rows) {
            EXPECT_NE(row.shownDescription(), row.description) << row.description.toStdString();
            if (row.localizedKey) {
                EXPECT_NE(row.shownKey(), row.key) << row.key.toStdString();
            } else {
                EXPECT_EQ(row.shownKey(), row.key);
                ++fixedKeys;
            }
        }
    }
    // A worded row that lost its localizedKey flag could pass the equality check above by showing
    // its key as stored; the count of fixed keys would then be off.
    EXPECT_EQ(fixedKeys, 17);
    EXPECT_EQ(sections[2].rows[0].key, QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(sections[2].rows[1].key, QStringLiteral("Ctrl+Shift+Z"));
}

// The entry at index i has i - 7 fifths: index 0 is seven flats, index 7 is C major and index 10
// has three sharps.
TEST(ScaleAssistTextsTest, KeyTableRunsFromSevenFlatsToSevenSharps)
{
    const auto &keys = ScaleAssistTexts::keyTable();
    ASSERT_EQ(keys.size(), 15);
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].fifths, i - 7);
    EXPECT_EQ(keys[7].label, QStringLiteral("C / Am    (♮)"));
    EXPECT_EQ(keys[10].label, QStringLiteral("A / F#m   (♯3)"));
    EXPECT_EQ(ScaleAssistTexts::rootName(9), QStringLiteral("A"));
    // Pitches are reduced to one octave: 61 is 5 * 12 + 1, hence C♯, and -1 wraps to 11, hence B.
    // The C++ remainder of -1 by 12 is -1, so negative pitches need an extra step to land in
    // range.
    EXPECT_EQ(ScaleAssistTexts::rootName(61), QStringLiteral("C♯"));
    EXPECT_EQ(ScaleAssistTexts::rootName(-1), QStringLiteral("B"));
}

TEST(ScaleAssistTextsTest, ButtonTextAndKeyboardSwitchFollowModeAndEditedCurve)
{
    LanguageGuard ja(AppLanguage::Lang::Ja);
    ScaleAssist assist;
    EXPECT_EQ(ScaleAssistTexts::buttonText(assist), QStringLiteral("スケール"));
    // The second argument tells whether the pitch curve is being edited. The keyboard switch needs
    // a mode other than off and no such editing; when both conditions fail, the help names the
    // curve editing.
    EXPECT_FALSE(ScaleAssistTexts::keyboardDisplayEnabled(assist, false));
    EXPECT_EQ(ScaleAssistTexts::keyboardDisplayHelp(assist, false), QStringLiteral("モードをオフ以外にすると使えます。"));
    EXPECT_EQ(ScaleAssistTexts::keyboardDisplayHelp(assist, true),
              QStringLiteral("ピッチカーブ編集中は全鍵表示に固定されます。"));

    assist.mode = ScaleAssistMode::Warn;
    assist.rootPitch = 9;
    assist.scaleType = ScaleType::NaturalMinor;
    // The button shows the root, a space and just the first three characters of the scale's name.
    EXPECT_EQ(ScaleAssistTexts::buttonText(assist), QStringLiteral("A ") + displayName(ScaleType::NaturalMinor).left(3));
    EXPECT_TRUE(ScaleAssistTexts::keyboardDisplayEnabled(assist, false));
    // The assist is the same as in the line above; the curve editing alone disables the switch.
    EXPECT_FALSE(ScaleAssistTexts::keyboardDisplayEnabled(assist, true));
    EXPECT_TRUE(ScaleAssistTexts::keyboardDisplayHelp(assist, false).startsWith(QStringLiteral("スケール外の鍵盤")));
}

using ScaleAssistKeyTest = EditorFixture;

// The order of the two model calls matters: setSongKeySignature stores the fifths, and
// setScaleAssistFromKeySignature then derives the root from the stored key. Swapped, the root
// would come from the old key.
TEST_F(ScaleAssistKeyTest, ChoosingAKeySetsTheFirstKeyAndTheMajorRoot)
{
    struct Case
    {
        int64_t fifths;
        ScaleAssistMode before;
        int64_t root;
        ScaleAssistMode after;
    };
    // Each fifth is seven semitones, wrapped into 0 to 11: -7 gives -49 + 60 = 11, which is B, and
    // 3 gives 21 - 12 = 9, which is A. A mode of Off turns into Display, while Warn and Lock stay
    // as they were.
    const Case cases[] = {
        {-7, ScaleAssistMode::Off, 11, ScaleAssistMode::Display},
        {-1, ScaleAssistMode::Off, 5, ScaleAssistMode::Display},
        {0, ScaleAssistMode::Off, 0, ScaleAssistMode::Display},
        {7, ScaleAssistMode::Warn, 1, ScaleAssistMode::Warn},
        {3, ScaleAssistMode::Lock, 9, ScaleAssistMode::Lock},
    };
    for (const Case &c : cases) {
        MusicDocument song;
        // The entries are not in tick order, so the first one is at tick 1920, not the earliest.
        // Code that sorted them or searched for tick 0 would change the wrong entry.
        song.keySignatures = {{1920, 2}, {0, -2}};
        model().setDocument(song);
        // Dorian and root 4 match none of the expected results, so an assist that was left
        // untouched cannot pass.
        model().setScaleAssist({c.before, ScaleType::Dorian, 4});
        model().setSongKeySignature(c.fifths);
        model().setScaleAssistFromKeySignature();
        EXPECT_EQ(model().scaleAssist().rootPitch, c.root) << c.fifths;
        EXPECT_EQ(model().scaleAssist().scaleType, ScaleType::Major);
        EXPECT_EQ(model().scaleAssist().mode, c.after);
        // Only the first stored key changes, at its own tick.
        EXPECT_EQ(model().document().keySignatures[0].fifths, c.fifths);
        EXPECT_EQ(model().document().keySignatures[0].tick, 1920);
        EXPECT_EQ(model().document().keySignatures[1].fifths, -2);
        EXPECT_TRUE(model().isDirty());
    }
}

TEST(NoteColorPickerTextsTest, NamesIgnoreCaseButTheMarkComparesTheExactText)
{
    LanguageGuard ja(AppLanguage::Lang::Ja);
    const NoteColorCatalog first = NoteColorCatalog::all().first();
    const NoteColorCatalog second = NoteColorCatalog::all().at(1);
    const QString lower = first.hex.toLower();
    // The catalogue's first colour needs at least one letter in its hex text. With digits alone
    // both spellings would be equal and the checks on case would prove nothing.
    ASSERT_NE(lower, first.hex);

    // The first argument is the hovered swatch, absent here, so the name comes from the current
    // colour in the second.
    EXPECT_EQ(NoteColorPickerTexts::headerName(std::nullopt, lower), first.localizedName());
    EXPECT_FALSE(NoteColorPickerTexts::isMarked(first.hex, lower));
    EXPECT_TRUE(NoteColorPickerTexts::isMarked(first.hex, first.hex));
    // A colour from an imported file: no name until a swatch is hovered.
    EXPECT_EQ(NoteColorPickerTexts::headerName(std::nullopt, QStringLiteral("#123456")), QString());
    EXPECT_EQ(NoteColorPickerTexts::headerName(second.hex, QStringLiteral("#123456")), second.localizedName());
    // The hovered swatch wins even when the current colour has a name of its own.
    EXPECT_EQ(NoteColorPickerTexts::headerName(second.hex, first.hex), second.localizedName());
}

TEST(MIDIInputTextsTest, ButtonLookAndNoteNamesByModeAndPitch)
{
    using Mode = MIDIInputManager::Mode;
    EXPECT_EQ(MIDIInputTexts::buttonSymbol(Mode::off), QStringLiteral("pianokeys"));
    EXPECT_EQ(MIDIInputTexts::buttonTint(Mode::off), StudioColor::StudioTextTertiary);
    EXPECT_EQ(MIDIInputTexts::buttonSymbol(Mode::preview), QStringLiteral("speaker.wave.2"));
    EXPECT_EQ(MIDIInputTexts::buttonSymbol(Mode::stepInput), QStringLiteral("arrow.right.to.line.alt"));
    EXPECT_EQ(MIDIInputTexts::buttonTint(Mode::stepInput), StudioColor::StudioAccent);
    EXPECT_EQ(MIDIInputTexts::buttonSymbol(Mode::realtimeRecord), QStringLiteral("record.circle"));
    EXPECT_EQ(MIDIInputTexts::buttonTint(Mode::realtimeRecord), StudioColor::StudioDanger);

    // The octave is pitch / 12 - 1: 60 gives 5 - 1 = 4, and 127 gives 10 - 1 = 9 with remainder 7,
    // a G. The first and last rows are the ends of the MIDI note range.
    const std::pair<int, const char *> notes[] = {{0, "C-1 (0)"}, {60, "C4 (60)"}, {61, "C#4 (61)"}, {127, "G9 (127)"}};
    for (const auto &[pitch, text] : notes)
        EXPECT_EQ(MIDIInputTexts::noteText(pitch), QString::fromUtf8(text));
    // The language is fixed only from here on, because the note names above hold no translated
    // words while the next text does.
    LanguageGuard ja(AppLanguage::Lang::Ja);
    EXPECT_EQ(MIDIInputTexts::lastInputText(60), QStringLiteral("直近入力: C4 (60)"));
}

} // namespace
} // namespace orvel::test
