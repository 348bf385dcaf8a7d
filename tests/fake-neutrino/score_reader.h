#pragma once
// What the stand-in label converter takes from a MusicXML score: the sung
// notes and rests in time order, with the bar each one starts in, and the
// length of the first bar as the score's opening metre and tempo give it.
#include <QString>
#include <QList>

namespace fakeneutrino {

struct ScoreNote {
    double start = 0;     // seconds
    double end = 0;       // seconds
    int pitch = -1;       // MIDI note number, -1 for a rest
    QString lyric;
    int measure = 1;      // 1-based, as printed in the score
};

struct Score {
    QList<ScoreNote> notes;
    // The rest the converter puts in front of a score that starts with a
    // note: one bar of the score's first time signature at the tempo bar 1
    // opens with (120 BPM when no mark stands before its first note). The
    // editor reckons the same lead-in from the song's first signature and
    // first tempo event, wherever those lie, and its export states that
    // tempo at the start of bar 1, so the two agree.
    double firstBarSeconds = 2.0;
    QString error;        // empty when the score was read
};

Score readScore(const QString &path);

} // namespace fakeneutrino
