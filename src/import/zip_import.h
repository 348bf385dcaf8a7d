#pragma once

#include "import/score_import_result.h"
#include "import/score_reader_route.h"
#include "import/zip_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

// The one entry through which the editor and the AI channel open any song
// or score file, and the import of a .zip that holds one score.
class ZipImport {
public:
    ZipImport() = delete;

    // Chooses the reader by the file's lower-cased extension, runs it, then
    // the after-import passes (a .zip's document already had them). Never
    // throws; a failure leaves no document and nothing on disk.
    static ScoreImportResult importScore(const QString &path);

    // The same for a file already read: the reader its extension names runs
    // on its bytes, then the track limit and the after-import passes.
    static ScoreImportResult importInput(ScoreReaderInput input);

    // A .zip archive that holds exactly one score file.
    static ScoreImportResult importZip(const QString &path);

    // The same for archive bytes already in memory.
    static ScoreImportResult importArchive(const QByteArray &archive);

    // Score files inside an archive are recognised by these extensions.
    static const QStringList &scoreExtensions();

    // Declared sizes above this are refused (64 MiB); from kRatioCheckSize on
    // a compression ratio of 100 or more is refused too.
    static constexpr int64_t kMaxScoreSize = ZipReader::kMaxMemberSize;
    static constexpr int64_t kRatioCheckSize = 16'777'216;

    // The file name without its last extension ("my.song" for my.song.ust).
    static QString baseName(const QString &fileName);
    static QString lowerCaseExtension(const QString &fileName);

private:
    static ScoreImportResult importMember(const QString &fileName, const QByteArray &bytes);
    static std::optional<ZipReader::Entry> singleScoreEntry(const QList<ZipReader::Entry> &entries,
                                                            std::optional<ZipImportRefusal> *refusal);
    static std::optional<QByteArray> checkedScoreBytes(const ZipReader::Entry &entry,
                                                       const QByteArray &archive,
                                                       std::optional<ZipImportRefusal> *refusal);
};

} // namespace orvel
