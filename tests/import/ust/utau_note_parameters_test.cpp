/*
 * Checks which per-note settings the import reports as not carried over. Each case runs one set of
 * fields through a fresh findings object and compares two outcomes: the names of settings that
 * differ from neutral, and the number of entries for notes made silent. A last test covers the
 * number parser for list-valued fields.
 */
#include "import/ust/utau_note_parameters.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// What one note left in the findings. The names stay empty when nothing was reported, so neutral
// settings and missing keys look alike here.
struct Recorded {
    QStringList names;
    qsizetype silent = 0;
};

Recorded record(const UTAUFields &fields)
{
    ImportFindings findings;
    // The tick is not zero, so an entry that lost its position would fail the check below.
    const NoteEvent note(480, 480, 60, 100, QStringLiteral("あ"));
    recordUTAUNoteParameters(fields, note, findings);
    Recorded recorded;
    // A note with neutral settings adds no entry, and taking the first element of an empty list is
    // not allowed.
    if (!findings.noteParams.isEmpty())
        recorded.names = findings.noteParams.first().names;
    recorded.silent = findings.silent.size();
    for (const ImportFindings::NoteText &entry : findings.silent) {
        EXPECT_EQ(entry.id, note.id);
        EXPECT_EQ(entry.tick, 480);
        EXPECT_EQ(entry.text, QStringLiteral("あ"));
    }
    return recorded;
}

// The labels expected in the report, declared in the order in which the checks run.
const QString kPitch = QStringLiteral("ピッチ曲線");
const QString kVibrato = QStringLiteral("ビブラート");
const QString kFlags = QStringLiteral("フラグ");
const QString kVolume = QStringLiteral("音量");
const QString kConsonant = QStringLiteral("子音・立ち上がり");

// Zero loudness counts as silence instead of a volume change, so Intensity 0 adds a silent entry
// and no name. Envelope "0,5,35,0,0,0,0" is silent too, unless a fifth point sounds: ending in
// "%,0,10,50" it reports volume. Two silent settings add two entries, but two volume changes give
// one name. Names follow the check order, whatever order the fields are written in.
TEST(UtauNoteParametersTest, RecordsOnlySettingsAwayFromUtausNeutralValues)
{
    struct Case {
        const char *label;
        UTAUFields fields;
        QStringList names;
        qsizetype silent;
    } cases[] = {
        {"no keys", {}, {}, 0},
        {"PBS offset only", {{"PBS", "-40;0"}}, {}, 0},
        {"PBS single number", {{"PBS", "-40"}}, {}, 0},
        {"PBS with a height", {{"PBS", "-40;5"}}, {kPitch}, 0},
        {"flat PBY", {{"PBY", "0,0,0"}}, {}, 0},
        {"PBY with a bend", {{"PBY", "0,-3.5,0"}}, {kPitch}, 0},
        {"PBM shapes", {{"PBM", ",s,"}}, {kPitch}, 0},
        {"PBM only commas", {{"PBM", " , , "}}, {}, 0},
        {"flat Pitches", {{"Pitches", "0,0"}, {"PitchBend", "0"}}, {}, 0},
        {"Piches bend", {{"Piches", "0,12"}}, {kPitch}, 0},
        {"vibrato off", {{"VBR", "0,180,35,20,20,0,0"}}, {}, 0},
        {"vibrato on", {{"VBR", "65,180,35,20,20,0,0"}}, {kVibrato}, 0},
        {"blank vibrato", {{"VBR", "  "}}, {}, 0},
        {"flags", {{"Flags", "g-5B30"}}, {kFlags}, 0},
        {"blank flags", {{"Flags", " \t"}}, {}, 0},
        {"intensity 100", {{"Intensity", "100"}}, {}, 0},
        {"intensity 80", {{"Intensity", "80"}}, {kVolume}, 0},
        {"intensity 0", {{"Intensity", "0"}}, {}, 1},
        {"velocity 100", {{"Velocity", "100"}}, {}, 0},
        {"velocity 150", {{"Velocity", "150"}}, {kConsonant}, 0},
        {"neutral envelope", {{"Envelope", "0,5,35,0,100,100,0"}}, {}, 0},
        {"neutral with tail", {{"Envelope", "0,5,35,0,100,100,0,%,0,10,100"}}, {}, 0},
        {"neutral, short tail", {{"Envelope", "0,5,35,0,100,100,0,%"}}, {}, 0},
        {"shaped tail", {{"Envelope", "0,5,35,0,100,100,0,%,0,0,100"}}, {kVolume}, 0},
        {"silent envelope", {{"Envelope", "0,5,35,0,0,0,0"}}, {}, 1},
        {"silent fifth point", {{"Envelope", "0,5,35,0,0,0,0,%,0,10,0"}}, {}, 1},
        {"fifth point sounds", {{"Envelope", "0,5,35,0,0,0,0,%,0,10,50"}}, {kVolume}, 0},
        {"too few pieces", {{"Envelope", "0,5,35"}}, {kVolume}, 0},
        {"spaced pieces", {{"Envelope", " 0, 5 ,35,0,100,100,0"}}, {}, 0},
        {"silent twice", {{"Intensity", "0"}, {"Envelope", "0,5,35,0,0,0,0"}}, {}, 2},
        {"volume once from both",
         {{"Intensity", "50"}, {"Envelope", "0,5,35,0,50,100,0"}},
         {kVolume},
         0},
        {"names in check order",
         {{"Velocity", "50"}, {"Flags", "B0"}, {"VBR", "10"}, {"PBY", "1"}, {"Intensity", "120"}},
         {kPitch, kVibrato, kFlags, kVolume, kConsonant},
         0},
        {"keys are case-sensitive", {{"flags", "B0"}, {"intensity", "0"}}, {}, 0},
    };
    for (const Case &c : cases) {
        const Recorded recorded = record(c.fields);
        EXPECT_EQ(recorded.names, c.names) << c.label;
        EXPECT_EQ(recorded.silent, c.silent) << c.label;
    }
}

// Commas and semicolons both separate, and pieces that are empty or not numeric are dropped
// without leaving a gap: "50, x,;1.5e1;;-2" gives 50, 15 and -2. An empty value and a missing key
// both give an empty list.
TEST(UtauNoteParametersTest, NumberListsSkipWhatIsNotANumber)
{
    const UTAUFields fields{{"PBW", "50, x,;1.5e1;;-2"}, {"Empty", ""}};
    EXPECT_EQ(numberList(QStringLiteral("PBW"), fields), (QList<double>{50, 15, -2}));
    EXPECT_TRUE(numberList(QStringLiteral("Empty"), fields).isEmpty());
    EXPECT_TRUE(numberList(QStringLiteral("Missing"), fields).isEmpty());
}

} // namespace
} // namespace orvel
