/*
 * Builds the values that tell a caller why a file could not be opened as a song. Each factory
 * pairs a kind with a Japanese message and the values for its placeholders, and nothing is
 * translated or filled in at that point. The message doubles as the lookup key, so text and values
 * travel apart until localizedDescription joins them for display.
 */
#include "import/score_import_error.h"

#include "base/app_language.h"
#include "import/import_limit.h"

namespace orvel {

namespace {

// Sets only the three fields that every error has. The refusal and the two reader fields keep
// their defaults (no refusal, empty code, -1), and a factory that needs them fills them in
// afterwards.
ScoreImportError make(ScoreImportError::Kind kind, const QString &key,
                      const QList<FormatArg> &arguments)
{
    ScoreImportError error;
    error.kind = kind;
    error.key = key;
    error.arguments = arguments;
    return error;
}

} // namespace

ScoreImportError ScoreImportError::fileUnreadable(const QString &fileName, const QString &reason)
{
    return make(Kind::FileUnreadable,
                QStringLiteral("「%@」を読めませんでした（%@）。"), {fileName, reason});
}

ScoreImportError ScoreImportError::notRegularFile(const QString &fileName)
{
    return make(Kind::NotRegularFile,
                QStringLiteral("「%@」はふつうのファイルではないため、開けませんでした。"),
                {fileName});
}

ScoreImportError ScoreImportError::fileTooLarge(const QString &fileName, int64_t limitBytes)
{
    // The values must stand in the order of the placeholders: the name for %@, then the size for
    // %d. The division drops any remainder, so 67,108,864 bytes shows as 64, and a limit below
    // 1,048,576 bytes would show as 0.
    return make(Kind::FileTooLarge,
                QStringLiteral("「%@」は大きすぎるため、開けませんでした（%d MB まで開けます）。"),
                {fileName, static_cast<long long>(limitBytes / 1'048'576)});
}

ScoreImportError ScoreImportError::songFileUnreadable(const QString &reason)
{
    return make(Kind::SongFileUnreadable,
                QStringLiteral("この曲のファイルは壊れているため、開けませんでした（%@）。"),
                {reason});
}

ScoreImportError ScoreImportError::zipRefused(const ZipImportRefusal &refusal)
{
    // The refusal brings its own key and values, so it reads like any other error, and the whole
    // refusal is kept as well for callers that need more than the text.
    ScoreImportError error = make(Kind::ZipRefused, refusal.key(), refusal.arguments());
    error.refusal = refusal;
    return error;
}

ScoreImportError ScoreImportError::tooManyNotes()
{
    return make(Kind::TooManyNotes, ImportLimit::TooManyNotes::key(),
                {static_cast<long long>(ImportLimit::maxNotes)});
}

ScoreImportError ScoreImportError::tooManyTracks()
{
    return make(Kind::TooManyTracks, ImportLimit::TooManyTracks::key(),
                {static_cast<long long>(ImportLimit::maxTracks)});
}

ScoreImportError ScoreImportError::songFileTooManyTracks()
{
    // Shares its kind with tooManyTracks; only the message differs, so code that looks at the kind
    // alone cannot tell the two apart.
    return make(Kind::TooManyTracks,
                QStringLiteral("この曲のファイルはトラックの数が多すぎるため（%d トラックを越えています）、"
                               "開けませんでした。"),
                {static_cast<long long>(ImportLimit::maxTracks)});
}

ScoreImportError ScoreImportError::notSupportedYet(const QString &formatName)
{
    return make(Kind::NotSupportedYet,
                QStringLiteral("%@ のファイルは、この版の Orvel ではまだ開けません。"
                               "元のソフトで MusicXML に書き出してから開いてください。"),
                {formatName});
}

ScoreImportError ScoreImportError::temporaryFile(const QString &reason)
{
    return make(Kind::TemporaryFile,
                QStringLiteral("作業用のファイルを作れなかったため、開けませんでした（%@）。"),
                {reason});
}

ScoreImportError ScoreImportError::cancelled()
{
    return make(Kind::Cancelled, QStringLiteral("読み込みを取り消したため、開きませんでした。"),
                {});
}

ScoreImportError ScoreImportError::readerFailed(const QString &readerCode, int errorCode,
                                                const QString &key,
                                                const QList<FormatArg> &arguments)
{
    // The number is the reader's own error case, so it means something only together with
    // readerCode: two readers may use the same number for different errors.
    ScoreImportError error = make(Kind::ReaderFailed, key, arguments);
    error.readerCode = readerCode;
    error.readerErrorCode = errorCode;
    return error;
}

QString ScoreImportError::localizedDescription() const
{
    return localizedFormat(key, arguments);
}

} // namespace orvel
