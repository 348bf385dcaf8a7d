#pragma once

#include "import/musicxml/unfold_stats.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace orvel {

// Plays repeats, voltas and D.C./D.S./Coda/Fine jumps out into a straight
// sequence of measures on the partwise text itself, so the reader sees the
// song as it is performed. Every measure written carries its source number
// and, from the second pass on, its pass, under attribute names that no
// measure of the file uses. A part without repeats or jumps stays as it was.
class MusicXMLUnfolder {
  public:
    // More measures than this in one part's order and the unfolding gives up.
    static constexpr int64_t kMeasureCap = 4000;
    // Played-out text beyond this many characters is refused: repeats
    // multiply the text, and a hostile file could otherwise ask for
    // gigabytes within the measure cap.
    static constexpr qsizetype kMaxUnfoldedCharacters = 100'000'000;

    // `text` is none when nothing was rewritten.
    struct TextResult {
        std::optional<QString> text;
        UnfoldStats stats;
        // The attributes the rewritten measures carry: the source number
        // ("orvel-orig" unless the file uses that name) and the pass.
        QString origAttribute;
        QString passAttribute;
    };

    MusicXMLUnfolder() = delete;

    static TextResult unfoldText(const QString &partwise);

    // One measure's text with its opening tag marked (source number, new
    // number `sequence`, pass when 2 or more) and its self-closing repeat,
    // segno, coda and ending signs removed.
    static QString rewriteMeasure(QStringView measure, int64_t sequence, int64_t pass,
                                  const QString &origAttribute, const QString &passAttribute);
};

} // namespace orvel
