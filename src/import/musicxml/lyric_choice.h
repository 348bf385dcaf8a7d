#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orvel {

// Which verse a note sings on its playback pass, and how one lyric line
// splits into syllables.
class LyricChoice {
public:
    LyricChoice() = delete;

    // lines: the note's <lyric> elements in order; pass: the measure's
    // playback pass (1 or more); partKeys: the line keys that occur anywhere
    // in the note's <part>.
    static ChosenLyric choose(const QList<LyricLine> &lines, int64_t pass,
                              const QSet<QString> &partKeys);

    // Each <text> of an elided lyric is a syllable; a single text splits at
    // the elision marks ‿ ⁀ and _.
    static QStringList syllables(const LyricLine &line);
};

} // namespace orvel
