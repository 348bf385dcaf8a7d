#pragma once
// The program's own song file (.rkproj): the JSON form of MusicDocument, also
// the body of autosave snapshots and of songs the AI channel saves.
#include "model/music_document.h"
#include "model/song_file_error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

struct SongFileReadResult {
    std::optional<MusicDocument> document; // set exactly when error is not
    std::optional<SongFileError> error;
    // Every tempo, metre and pitch is the one the file stores: none was
    // held to its range, so a report of repaired values would find none.
    // Known of the files the one-pass reader takes; false otherwise.
    bool valuesAsStored = false;
    bool ok() const { return document.has_value(); }
};

struct SongFileWriteResult {
    QByteArray bytes; // empty when error is set
    std::optional<SongFileError> error;
    bool ok() const { return !error.has_value(); }
};

class SongFile {
  public:
    // Every key optional except a note's tick, duration and pitch and every
    // key of a tempo, signature or key event; null counts as missing; unknown
    // keys are ignored; a present key of the wrong JSON type fails the read.
    // Repairs: note ticks, durations and pitches clamped; bpm, signatures and
    // palette colours mended. The first failure ends the read. A song of
    // more than MusicDocument::kMaxTracks tracks is refused (TooManyTracks).
    static SongFileReadResult read(const QByteArray &bytes);

    // Pretty-printed UTF-8 JSON with every key, sorted at every level, and
    // upper-case UUIDs; "sourcePhonemes" only when the note has some. Fails
    // when a bpm, volume or pan is not finite. write(read(write(d))) equals
    // write(d) byte for byte.
    static SongFileWriteResult write(const MusicDocument &document);

    // write() to `path` atomically: an existing file is either replaced
    // whole or left as it was.
    static std::optional<SongFileError> writeToPath(const MusicDocument &document,
                                                    const QString &path);
};

} // namespace orvel
