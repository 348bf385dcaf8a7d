#pragma once
// What the stand-in label converter takes from a MusicXML score: the sung
// notes and rests in time order, with the bar each one starts in.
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
    QString error;        // empty when the score was read
};

Score readScore(const QString &path);

} // namespace fakeneutrino
