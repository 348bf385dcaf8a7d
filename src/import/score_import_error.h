#pragma once

#include "base/text_format.h"
#include "import/zip_import_refusal.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvel {

// Why a file could not be opened as a song. Every reader's own error is
// carried as its Japanese message key and values, so the caller shows one
// localised description whatever the format was.
struct ScoreImportError {
    enum class Kind {
        FileUnreadable,     // the file system refused the read
        NotRegularFile,     // a device, FIFO or folder: refused unread
        FileTooLarge,       // above the reader's size: refused unread
        SongFileUnreadable, // an .rkproj that does not decode
        ZipRefused,         // see `refusal`
        ReaderFailed,       // the chosen reader's own error
        TooManyNotes,       // more notes than any importer takes
        TooManyTracks,      // more tracks than any importer takes
        NotSupportedYet,    // a format whose reader this version does not have
        TemporaryFile,      // a scratch copy for a path-only reader failed
        Cancelled,          // the read was called off before it ended
    };

    Kind kind = Kind::ReaderFailed;
    QString key;                // Japanese message, its own lookup key
    QList<FormatArg> arguments; // the values of its placeholders, in order
    std::optional<ZipImportRefusal> refusal;
    QString readerCode; // which reader failed, e.g. "musicxml"; empty otherwise
    int readerErrorCode = -1; // the reader's own error case, when it has one

    static ScoreImportError fileUnreadable(const QString &fileName, const QString &reason);
    static ScoreImportError notRegularFile(const QString &fileName);
    static ScoreImportError fileTooLarge(const QString &fileName, int64_t limitBytes);
    static ScoreImportError songFileUnreadable(const QString &reason);
    static ScoreImportError zipRefused(const ZipImportRefusal &refusal);
    static ScoreImportError tooManyNotes();
    static ScoreImportError tooManyTracks();
    // The same limit met by a song file of the program's own, which no
    // other program made and so cannot be exported again in fewer tracks.
    static ScoreImportError songFileTooManyTracks();
    static ScoreImportError notSupportedYet(const QString &formatName);
    static ScoreImportError temporaryFile(const QString &reason);
    // The read stopped because the user called it off (ReadWatch).
    static ScoreImportError cancelled();
    static ScoreImportError readerFailed(const QString &readerCode, int errorCode,
                                         const QString &key, const QList<FormatArg> &arguments);

    // The message in the interface language with its values filled in.
    QString localizedDescription() const;
};

} // namespace orvel
