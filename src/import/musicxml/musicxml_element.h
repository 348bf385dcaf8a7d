#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace orvel {

// The elements the MusicXML reader acts on or passes over, looked up once
// per tag so that the readers compare numbers instead of names; every other
// name is Other.
enum class MusicXMLElement : uint8_t {
    Other,
    AccordionRegistration,
    Alter,
    Articulations,
    Attributes,
    Backup,
    BeatType,
    BeatUnit,
    BeatUnitDot,
    Beats,
    Bracket,
    BreathMark,
    Caesura,
    Chord,
    Chromatic,
    Coda,
    Credit,
    Cue,
    DelayedInvertedTurn,
    DelayedTurn,
    Direction,
    DirectionType,
    DisplayOctave,
    DisplayStep,
    Divisions,
    Doit,
    Duration,
    Dynamics,
    Ending,
    Extend,
    Falloff,
    Fermata,
    Fifths,
    FiguredBass,
    Forward,
    Glissando,
    Grace,
    Harmony,
    Haydn,
    Humming,
    InvertedMordent,
    InvertedTurn,
    InvertedVerticalTurn,
    Ipa,
    Laughing,
    Lyric,
    Measure,
    Metronome,
    MetronomeTuplet,
    Mordent,
    MovementTitle,
    Notations,
    Note,
    Notehead,
    Octave,
    OctaveChange,
    OctaveShift,
    Offset,
    Ornaments,
    OtherDirection,
    OtherOrnament,
    Part,
    PartName,
    Pedal,
    PerMinute,
    Pitch,
    Play,
    Plop,
    Print,
    Repeat,
    Rest,
    Schleife,
    Scoop,
    ScorePart,
    Segno,
    Shake,
    Slide,
    Slur,
    Sound,
    Staff,
    Step,
    Straight,
    Swing,
    Text,
    Tie,
    Tied,
    Time,
    Transpose,
    Tremolo,
    TrillMark,
    Turn,
    Type,
    Unpitched,
    VerticalTurn,
    Voice,
    Wedge,
    Words,
    WorkCredit,
    WorkTitle,
    Count_
};

// The element a tag name stands for; Other for names the reader ignores.
MusicXMLElement musicXMLElementOf(QByteArrayView name);
// The same for a name inside a text that ends at `textEnd`, read faster.
MusicXMLElement musicXMLElementOf(QByteArrayView name, const char *textEnd);
MusicXMLElement musicXMLElementOf(QStringView name);

// The element's name as the file writes it; empty for Other.
const QString &musicXMLElementName(MusicXMLElement element);

} // namespace orvel
