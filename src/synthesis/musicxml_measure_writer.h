#pragma once
#include "model/note_event.h"
#include "synthesis/musicxml_exporter.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <span>

namespace orvel {

// Writes the notes, rests and tempo marks of one bar of a part. A note that
// crosses the bar line or a tempo change is written as tied pieces, its
// lyric on the first piece and its breath mark on the last; time without a
// note becomes rests, split where the tempo changes.
class MusicXMLMeasureWriter {
public:
    struct Tempo {
        int64_t tick = 0;
        double bpm = 120;
    };

    MusicXMLMeasureWriter(QString &out, int64_t ppq);

    // `notes`: the part's notes that overlap the bar, in start order and not
    // overlapping each other. `tempos`: the tempo events inside the bar, in order.
    void writeBody(const ExportPreparation::Bar &bar, std::span<const NoteEvent> notes,
                   QList<Tempo> tempos);

    // The lyric text as written: normalised, without XML-invalid
    // characters, trimmed and escaped; empty when no lyric is written.
    static QString lyricText(const QString &lyric);

private:
    void writeTemposUpTo(int64_t tick);
    void fillRests(int64_t to);
    void writeRest(int64_t length);
    void writePiece(const NoteEvent &note, MusicXMLExporter::TickRange piece, bool continuesEarlier);
    void writeLyric(const NoteEvent &note);
    QList<int64_t> queuedTicks() const;
    void line(int indent, const QString &text);

    QString &m_out;
    int64_t m_ppq;
    QList<Tempo> m_queue;
    qsizetype m_front = 0;
    int64_t m_cursor = 0;
};

} // namespace orvel
