#pragma once

#include "import/ustx/ustx_node.h"
#include "import/ustx/ustx_note_reader.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// The project-wide settings of an OpenUtau project: resolution, tempos,
// time signatures and expression defaults. Values that cannot be read or
// held are replaced and reported on the song as import notices.
struct USTXProjectSettings {
    USTXProjectSettings() = delete;

    struct TempoEntry {
        int64_t position = 0;
        std::optional<QString> bpm;
    };
    struct TimeSignatureEntry {
        int64_t bar = 0;
        std::optional<int64_t> numerator;
        QString numeratorText;
        std::optional<int64_t> denominator;
        QString denominatorText;
    };
    struct MeterField {
        std::optional<int64_t> value;
        QString text;
    };

    // Source ticks per quarter note: 480 when missing or blank (silently) or
    // unreadable or below 1 (reported).
    static int64_t resolution(MusicDocument &song, const USTXNode &root);

    static QList<TempoEntry> readTempos(const QList<USTXNode> &items);
    static QList<TimeSignatureEntry> readTimeSignatures(const QList<USTXNode> &items);
    // `beat_per_bar` or `beat_unit`: 4 and "4" when missing, blank or not a text.
    static MeterField meterField(const USTXNode &node, const QString &key);
    // The entries of every part's note list, readable or not.
    static int64_t noteCount(const QList<USTXNode> &voiceParts);
    // The `mute` or `solo` switch of a track entry; false outside the list.
    static bool trackFlag(int64_t trackNumber, const QString &key, const QList<USTXNode> &tracks);
    // Built-in defaults with the project's own `default_value`s over them.
    static USTXExpressionDefaults expressionDefaults(const USTXNode &root);

    // The tempos of `tempos`, in tick order, at most one per tick; a later
    // unreadable tempo keeps the one before it.
    static QList<TempoEvent> listedTempos(MusicDocument &song, const QList<USTXNode> &items,
                                          double scale);
    // The tempo map: the listed tempos from tick 0, or the root `bpm`.
    static QList<TempoEvent> tempoMap(MusicDocument &song, const USTXNode &root,
                                      QList<TempoEvent> listed);
    // The signatures of `time_signatures`, placed bar by bar.
    static QList<TimeSignatureEvent> listedTimeSignatures(MusicDocument &song,
                                                          const QList<USTXNode> &items,
                                                          int64_t resolution, double scale);
    // The signature list: the listed ones from tick 0, or the root fields.
    static QList<TimeSignatureEvent> timeSignatures(MusicDocument &song, const USTXNode &root,
                                                    QList<TimeSignatureEvent> listed);
};

} // namespace orvel
