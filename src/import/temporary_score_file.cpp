/*
 * Puts a score's bytes into a file that lives as long as the object create() returns. The file's
 * name goes through safeFileName(), which replaces separators, drops control characters and then
 * shortens. Each failure sets the error text and gives up the half-made object, and its folder
 * with it.
 */
#include "import/temporary_score_file.h"

#include "base/private_temp_folder.h"

#include <QFile>
#include <QTemporaryDir>

namespace orvel {

namespace {

// Counted in UTF-8 bytes, not characters: a kana takes three, so 66 of them fit and 67 do not.
constexpr qsizetype kLongestNameBytes = 200;

QString withoutControlCharacters(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out.append(c);
    }
    return out;
}

QString shortenedKeepingExtension(const QString &name)
{
    if (name.toUtf8().size() <= kLongestNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start, as in ".xml", begins no extension; the whole name is then the base.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString base = dot > 0 ? name.left(dot) : name;
    while (!base.isEmpty() && (base + extension).toUtf8().size() > kLongestNameBytes) {
        base.chop(1);
        // chop(1) removes one UTF-16 unit. If that was the second half of a surrogate pair, the
        // first half must go as well.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + extension;
}

} // namespace

QString TemporaryScoreFile::safeFileName(const QString &memberFileName)
{
    QString name = memberFileName;
    for (QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        name.replace(separator, QLatin1Char('_'));
    name = shortenedKeepingExtension(withoutControlCharacters(name));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("score.musicxml");
    return name;
}

std::unique_ptr<TemporaryScoreFile> TemporaryScoreFile::create(const QString &fileName,
                                                                const QByteArray &bytes,
                                                                QString *error)
{
    const QString scratch = PrivateTempFolder::path();
    if (scratch.isEmpty()) {
        *error = QStringLiteral("no private temporary folder");
        return nullptr;
    }
    std::unique_ptr<TemporaryScoreFile> file(new TemporaryScoreFile);
    file->m_folder = std::make_unique<QTemporaryDir>(scratch + QStringLiteral("/zip-XXXXXX"));
    if (!file->m_folder->isValid()) {
        *error = file->m_folder->errorString();
        return nullptr;
    }
    file->m_path = file->m_folder->filePath(safeFileName(fileName));
    QFile out(file->m_path);
    // NewOnly refuses a file that already exists. The flush brings out write errors, such as a
    // full disk, while they can still be reported.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        *error = out.errorString();
        return nullptr; // the folder and anything in it go with `file`
    }
    return file;
}

// Defined here because deleting m_folder needs the complete QTemporaryDir, which the header only
// declares.
TemporaryScoreFile::~TemporaryScoreFile() = default;

} // namespace orvel
