/*
 * Opens a score from a path, from bytes already read or from an archive, with the reader chosen by
 * its extension. Each successful way leads to runRoute, which runs the reader and then applies the
 * track limit and the after-import passes. For an archive, the entries are first narrowed to one
 * score, whose size is checked and whose data is unpacked before importMember picks its reader.
 * Problems found on the way come back as failure results, those particular to archives wrapped in
 * zipRefused.
 */
#include "import/zip_import.h"

#include "base/bounded_file.h"
#include "base/read_watch.h"
#include "import/after_import_passes.h"
#include "import/import_limit.h"
#include "import/score_reader_route.h"
#include "import/temporary_score_file.h"

namespace orvel {

namespace {

constexpr int64_t kMegabyte = 1'048'576;

// Without a slash, lastIndexOf gives -1 and the whole name is kept. A name ending in a slash gives
// an empty string.
QString lastComponent(const QString &name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// The whole file, once it is known to be a regular file no larger than the
// reader takes: /dev/zero, a FIFO or a huge file never reaches memory.
std::optional<QByteArray> readWholeFile(const QString &path, int64_t maxBytes,
                                        std::optional<ScoreImportError> *error)
{
    BoundedFile::Result read = BoundedFile::read(path, maxBytes);
    if (read.ok())
        return std::move(read.bytes);
    const QString fileName = lastComponent(path);
    // Callers dereference the error whenever no bytes come back, so a new refusal value needs a
    // case here that sets it.
    switch (read.refusal) {
    case BoundedFile::Refusal::NotRegularFile:
        *error = ScoreImportError::notRegularFile(fileName);
        break;
    case BoundedFile::Refusal::TooLarge:
        *error = ScoreImportError::fileTooLarge(fileName, maxBytes);
        break;
    case BoundedFile::Refusal::Unreadable:
        *error = ScoreImportError::fileUnreadable(fileName, read.reason);
        break;
    }
    return std::nullopt;
}

ScoreImportResult runRoute(const ScoreReaderRoute &route, ScoreReaderInput input)
{
    // A route that names an archive member gets that member unpacked from the bytes, next to the
    // bytes themselves.
    if (!route.archiveMember.isEmpty())
        input.member = ZipReader::dataNamed(route.archiveMember, input.bytes);
    ScoreImportResult result = route.read(input);
    // Every reader comes through here, so the track limit is kept in one
    // place; empty tracks pass the note limit, and each track becomes a row
    // of the editor.
    if (result.document && result.document->tracks.size() > ImportLimit::maxTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    if (result.document && !route.isZipOfScores)
        runAfterImportPasses(*result.document);
    return result;
}

} // namespace

// Only dots in the last path component count: "a.b/Song.VSQX" gives "vsqx", and "a.b/song" gives
// an empty string.
QString ZipImport::lowerCaseExtension(const QString &fileName)
{
    const QString name = lastComponent(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// Cuts at the last dot only, and a name that starts with its only dot, such as ".mid", gives an
// empty string.
QString ZipImport::baseName(const QString &fileName)
{
    const QString name = lastComponent(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// "zip" is not listed, so an archive nested in another archive is not taken as a score.
const QStringList &ZipImport::scoreExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("musicxml"), QStringLiteral("xml"),  QStringLiteral("mxl"),
        QStringLiteral("mid"),      QStringLiteral("midi"), QStringLiteral("kar"),
        QStringLiteral("smf"),      QStringLiteral("ust"),  QStringLiteral("ustx"),
        QStringLiteral("svp"),      QStringLiteral("vsqx"), QStringLiteral("vpr"),
        QStringLiteral("ppsf"),     QStringLiteral("tssln"), QStringLiteral("ccs"),
        QStringLiteral("ccst")};
    return extensions;
}

ScoreImportResult ZipImport::importScore(const QString &path)
{
    const QString extension = lowerCaseExtension(path);
    const ScoreReaderRoute &route = scoreReaderRoute(extension);
    ScoreReaderInput input;
    input.path = path;
    input.fileName = lastComponent(path);
    input.baseName = baseName(path);
    input.extension = extension;
    // A read on a worker that the user calls off leaves from whichever
    // reader's loop notices it; it ends here, as a failure like any other.
    try {
        // Only routes that take bytes are read here. For the others the bytes stay empty and the
        // reader has the path to work from.
        if (route.input == ScoreReaderRoute::Input::Bytes) {
            std::optional<ScoreImportError> error;
            auto bytes = readWholeFile(path, route.maxFileSize, &error);
            if (!bytes)
                return ScoreImportResult::failure(*error);
            input.bytes = std::move(*bytes);
            ReadWatch::checkpoint();
        }
        ScoreImportResult result = runRoute(route, std::move(input));
        // A cancellation noticed here wins over a finished read: the result is dropped and the
        // cancelled failure returned.
        ReadWatch::checkpoint();
        return result;
    } catch (const ReadWatch::Stopped &) {
        return ScoreImportResult::failure(ScoreImportError::cancelled());
    }
}

// The route follows input.extension as given, not the file name. ReadWatch::Stopped is not caught
// here, so a stop raised by a reader passes on to the caller.
ScoreImportResult ZipImport::importInput(ScoreReaderInput input)
{
    const ScoreReaderRoute &route = scoreReaderRoute(input.extension);
    return runRoute(route, std::move(input));
}

ScoreImportResult ZipImport::importZip(const QString &path)
{
    std::optional<ScoreImportError> error;
    const auto bytes = readWholeFile(path, ScoreReaderRoute::kMaxArchiveFileSize, &error);
    if (!bytes)
        return ScoreImportResult::failure(*error);
    return importArchive(*bytes);
}

ScoreImportResult ZipImport::importArchive(const QByteArray &archive)
{
    const auto entries = ZipReader::entries(archive);
    if (!entries)
        return ScoreImportResult::failure(ScoreImportError::zipRefused(ZipImportRefusal::notZip()));
    std::optional<ZipImportRefusal> refusal;
    // The entry is chosen from the listing alone, so no other member's data is unpacked. From here
    // on, a nullopt comes with the refusal set.
    const auto entry = singleScoreEntry(*entries, &refusal);
    if (!entry)
        return ScoreImportResult::failure(ScoreImportError::zipRefused(*refusal));
    const auto bytes = checkedScoreBytes(*entry, archive, &refusal);
    if (!bytes)
        return ScoreImportResult::failure(ScoreImportError::zipRefused(*refusal));
    return importMember(lastComponent(entry->name), *bytes);
}

std::optional<ZipReader::Entry>
ZipImport::singleScoreEntry(const QList<ZipReader::Entry> &entries,
                            std::optional<ZipImportRefusal> *refusal)
{
    QList<ZipReader::Entry> candidates;
    // Skips folders and the companion files macOS adds. A companion keeps the extension of its
    // original, so "__MACOSX/._song.mid" beside "song.mid" would otherwise count as a second score
    // and get the archive refused.
    for (const ZipReader::Entry &entry : entries) {
        const QString file = lastComponent(entry.name);
        if (entry.name.endsWith(QLatin1Char('/')) ||
            entry.name.startsWith(QLatin1String("__MACOSX/")) || file.isEmpty() ||
            file.startsWith(QLatin1String("._")))
            continue;
        if (scoreExtensions().contains(lowerCaseExtension(file)))
            candidates.append(entry);
    }
    if (candidates.isEmpty()) {
        *refusal = ZipImportRefusal::noScore();
        return std::nullopt;
    }
    if (candidates.size() > 1) {
        *refusal = ZipImportRefusal::severalScores(candidates.size());
        return std::nullopt;
    }
    return candidates.first();
}

std::optional<QByteArray> ZipImport::checkedScoreBytes(const ZipReader::Entry &entry,
                                                       const QByteArray &archive,
                                                       std::optional<ZipImportRefusal> *refusal)
{
    const QString fileName = lastComponent(entry.name);
    // The declared size alone does not settle the reason, so the data is measured up to one byte
    // past the limit. Reaching that byte proves the member too large; falling short means the
    // declared size does not match the data, and the member is reported as damaged.
    if (entry.uncompSize > kMaxScoreSize) {
        const auto measured = ZipReader::inflatedSize(entry, archive, kMaxScoreSize + 1);
        if (!measured || *measured < kMaxScoreSize + 1)
            *refusal = ZipImportRefusal::damaged(fileName);
        else
            *refusal = ZipImportRefusal::tooLarge(fileName, kMaxScoreSize / kMegabyte);
        return std::nullopt;
    }
    auto bytes = ZipReader::data(entry, archive);
    if (!bytes) {
        *refusal = ZipImportRefusal::damaged(fileName);
        return std::nullopt;
    }
    const int64_t length = bytes->size();
    // Integer division makes "> 99" mean a ratio of 100 or more. 20,000,000 bytes from 200,000
    // give 100 and are refused, reported as 19 MB; from 201,000 they give 99 and pass. Testing
    // compSize first prevents a division by zero.
    if (length >= kRatioCheckSize && entry.compSize >= 1 && length / entry.compSize > 99) {
        *refusal = ZipImportRefusal::tooLarge(fileName, length / kMegabyte);
        return std::nullopt;
    }
    return bytes;
}

// The member's bytes go straight to a reader that takes bytes; only a reader
// that opens files by path gets a scratch copy, in a private folder that is
// removed before this returns. The member's name never becomes a path of its
// own choosing.
ScoreImportResult ZipImport::importMember(const QString &fileName, const QByteArray &bytes)
{
    // Extension and base name come from the cleaned name, so the reader is chosen by the same name
    // the scratch file is created with.
    const QString safeName = TemporaryScoreFile::safeFileName(fileName);
    const QString extension = lowerCaseExtension(safeName);
    const ScoreReaderRoute &route = scoreReaderRoute(extension);
    ScoreReaderInput input;
    input.fileName = safeName;
    input.baseName = baseName(safeName);
    input.extension = extension;
    // Set for path readers too, because runRoute unpacks a route's archive member from these
    // bytes.
    input.bytes = bytes;
    if (route.input == ScoreReaderRoute::Input::Bytes)
        return runRoute(route, std::move(input));

    QString error;
    // Held in a local so that the scratch file still exists while runRoute reads it.
    const auto scratch = TemporaryScoreFile::create(safeName, bytes, &error);
    if (!scratch)
        return ScoreImportResult::failure(ScoreImportError::temporaryFile(error));
    input.path = scratch->path();
    return runRoute(route, std::move(input));
}

} // namespace orvel
