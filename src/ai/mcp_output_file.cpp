#include "ai/mcp_output_file.h"

#include "ai/mcp_arg_error.h"
#include "ai/mcp_messages.h"
#include "base/atomic_file.h"
#include "base/file_name_fit.h"
#include "base/unicode_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

// What goes in front of a name made from a title that would be empty or
// hidden.
const QString kUntitledBaseName = QStringLiteral("Orvel");

QString errorText(int cause) { return QString::fromLocal8Bit(std::strerror(cause)); }

// A complete file in `folder` under a name nobody else picks, created with
// the usual permissions (0666 less the umask); empty with `error` set when
// it could not be made whole.
QString temporaryCopy(const QString &folder, const QByteArray &bytes, QString &error)
{
    const QString path = folder + QStringLiteral("/.orvel-") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errorText(errno);
        return {};
    }
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = errorText(written < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(name.constData());
            return {};
        }
        at += written;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = errorText(errno);
        ::unlink(name.constData());
        return {};
    }
    return path;
}

} // namespace

QString McpOutputFile::fileBaseName(const QString &title)
{
    QString name = title;
    for (const QChar separator : {QChar(u'/'), QChar(u'\\'), QChar(u':'), QChar(u'\n'), QChar(u'\r'), QChar(u'\t')})
        name.replace(separator, QLatin1Char('_'));
    name = UnicodeText::trimmedOfWhitespace(name);
    const QStringList characters = UnicodeText::characters(name);
    if (characters.size() > 100)
        name = characters.mid(0, 100).join(QString());
    return FileNameFit::visible(name, kUntitledBaseName);
}

QString McpOutputFile::outputPath(const McpRequest &request, const McpHost &host, const QString &baseName,
                                  const QString &extension, const QString &extensionRefusal)
{
    QString path;
    const auto found = request.args ? request.args->find(QStringLiteral("path")) : McpJSON::Object::const_iterator();
    const McpJSON *value = request.args && found != request.args->end() ? &found->second : nullptr;
    if (value && !value->isNull()) {
        const QString *text = value->asString();
        if (!text || !text->startsWith(QLatin1Char('/')) || text->endsWith(QLatin1Char('/')))
            throw McpArgError{McpError::Code::badRequest, McpMessages::outputPathInvalid()};
        // The file system ends a name at a NUL, so "key\u0000.mid" would pass
        // the extension rule and write "key"; a line break or another control
        // character makes a name no user means either, and so does a line or
        // paragraph separator, which a listing breaks the name's line at. A
        // direction control in the new file's name would make a listing show
        // its end reversed, "evil<RLO>gpj.rkproj" as "eviljorkr.jpg"; the
        // folders before it are already on the disk under names of their own.
        const QString name = text->section(QLatin1Char('/'), -1);
        if (std::any_of(text->cbegin(), text->cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }) ||
            std::any_of(name.cbegin(), name.cend(), [](QChar c) {
                return FileNameFit::isDirectionControl(c) || FileNameFit::isLineSeparator(c);
            }))
            throw McpArgError{McpError::Code::badRequest, McpMessages::outputPathControlCharacter()};
        // A leading dot names a hidden file and a trailing one no extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || dot == name.size() - 1)
            path = (dot == name.size() - 1 ? *text : *text + QLatin1Char('.')) + extension;
        else if (name.mid(dot + 1).toLower() == extension)
            path = *text;
        else
            throw McpArgError{McpError::Code::badRequest, extensionRefusal};
    } else {
        std::optional<QString> folder;
        if (const std::optional<QString> song = host.documentPath())
            folder = QFileInfo(*song).absolutePath();
        else
            folder = host.defaultSaveFolder();
        if (!folder)
            throw McpArgError{McpError::Code::badRequest, McpMessages::outputPathNeeded()};
        // Cut as the editor's save and export panels cut the title, so the
        // file system takes the name, a clash's number included; a title
        // whose first character alone passes the room is cut to nothing, so
        // the base name is made visible again after the cut.
        path = *folder + QLatin1Char('/') + FileNameFit::name(baseName, extension, kUntitledBaseName);
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw McpArgError{McpError::Code::notFound, McpMessages::outputFolderMissing(folder)};
    return path;
}

McpOutputFile::Written McpOutputFile::writeWithoutOverwriting(const QByteArray &bytes, const QString &wanted,
                                                              QChar separator,
                                                              const std::function<bool()> &beforeClaim)
{
    const QFileInfo info(wanted);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);

    Written result;
    const QString temporary = temporaryCopy(folder, bytes, result.error);
    if (temporary.isEmpty())
        return result;
    if (beforeClaim && !beforeClaim()) {
        QFile::remove(temporary);
        result.error = errorText(EIO);
        return result;
    }
    for (int number = 1; number <= 999; ++number) {
        const QString candidate =
            number == 1 ? wanted : folder + QLatin1Char('/') + base + separator + QString::number(number) + extension;
        QString error;
        switch (claimFileName(temporary, candidate, &error)) {
        case NameClaim::claimed:
            result.path = candidate;
            return result;
        case NameClaim::taken:
            continue;
        case NameClaim::failed:
            QFile::remove(temporary);
            result.error = error;
            return result;
        }
    }
    QFile::remove(temporary);
    result.error = errorText(EEXIST);
    return result;
}

} // namespace orvel
