#pragma once
#include "model/note_list.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace orvel {

// One track of a song: its notes, mix settings, voice and colour.
struct MusicTrack {
    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("Track 1");
    NoteList notes; // any order, overlaps allowed
    bool isMuted = false;
    bool isSolo = false;
    double volume = 1.0; // linear gain, 1.0 = unity; not range-checked here
    double pan = 0.0;    // -1 left, 0 centre, +1 right; not range-checked here
    // The NEUTRINO voice: a folder name under NEUTRINO's model folder; empty = none.
    QString characterName;
    QString colorHex = defaultColorHex(); // "#RRGGBB"

    // The first palette colour (#33CCBB with its chroma halved), computed once.
    static const QString &defaultColorHex();
};

} // namespace orvel
