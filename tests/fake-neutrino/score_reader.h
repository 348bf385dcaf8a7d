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
    // One bar of the first time signature at the opening tempo: the rest the
    // converter puts in front of a score that starts with a note.
    double firstBarSeconds = 2.0;
    QString error;        // empty when the score was read
};

Score readScore(const QString &path);

} // namespace fakeneutrino
