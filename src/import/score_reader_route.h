#pragma once

#include "import/score_import_result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel {

// What a reader is handed. Readers that take bytes get `bytes` (and, for
// project files that are archives, the `member` the route names); readers
// that open the file themselves get `path`. `baseName` is the file name
// without its last extension ("my.song" for my.song.ust); `extension` is
// lower-cased.
struct ScoreReaderInput {
    QString path;
    QString fileName; // the last path component, or the archive member's file name
    QByteArray bytes;
    QString baseName;
    QString extension;
    std::optional<QByteArray> member;
};

using ScoreReader = std::function<ScoreImportResult(const ScoreReaderInput &)>;

// One row of the dispatcher's table: which extensions go to which reader.
struct ScoreReaderRoute {
    enum class Input {
        Bytes, // the dispatcher reads the file (or takes an archive member)
        Path,  // the reader opens the file itself
    };

    // A file above its row's size is refused before a byte of it is read:
    // 64 MiB, more than any score or project of these formats needs; the
    // program's own song files, which carry every note's identity, up to
    // 256 MiB; archives, which may carry audio beside the score, up to 1 GiB.
    static constexpr int64_t kMaxFileSize = 67'108'864;
    static constexpr int64_t kMaxSongFileSize = 268'435'456;
    static constexpr int64_t kMaxArchiveFileSize = 1'073'741'824;

    QStringList extensions; // lower case; empty for the row that takes the rest
    Input input = Input::Bytes;
    QString archiveMember; // for project files that are zip archives
    ScoreReader read;
    bool isZipOfScores = false; // the archive row: its document already had the passes
    int64_t maxFileSize = kMaxFileSize;
};

// The rows in the order they are tried; the last row takes every other
// extension, the empty one included (MusicXML, which also reads .mxl).
const QList<ScoreReaderRoute> &scoreReaderRoutes();

// The first row that names the extension, else the last row.
const ScoreReaderRoute &scoreReaderRoute(const QString &lowerCaseExtension);

// A reader for a format this version cannot read yet: a clear error, never
// a guess at the file.
ScoreReader notSupportedYet(const QString &formatName);

} // namespace orvel
