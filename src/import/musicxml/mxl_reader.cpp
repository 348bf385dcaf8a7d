/*
 * Finds the score in a zip archive held in memory and returns its bytes. The path named by the
 * archive's container file is tried first, and a failure anywhere on that route leads to a search
 * of the member names instead. That search takes the first score-like name in sorted order. An
 * unreadable archive or a damaged fallback member gives MxlUnzipFailed, and having no candidate
 * gives MxlNoScore.
 */
#include "import/musicxml/mxl_reader.h"

#include "import/legacy_encoding.h"
#include "import/zip_reader.h"

#include <QRegularExpression>
#include <algorithm>

namespace orvel {

namespace {

// A missing, unreadable or wrongly encoded container and one without a path all give none, since
// readScore treats them alike and goes on to its own search.
std::optional<QString> containerScorePath(const QList<ZipReader::Entry> &entries,
                                          const QByteArray &archive)
{
    const auto container = std::find_if(entries.cbegin(), entries.cend(), [](const auto &e) {
        return e.name == u"META-INF/container.xml";
    });
    if (container == entries.cend())
        return std::nullopt;
    const std::optional<QByteArray> bytes = ZipReader::data(*container, archive);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = decodeUtf8Strictly(*bytes);
    if (!text)
        return std::nullopt;
    // Takes the first full-path attribute in either quote style. The two groups exclude each
    // other, so whichever one captured holds the path.
    static const QRegularExpression fullPath(
        QStringLiteral(R"re(full-path\s*=\s*(?:"([^"]+)"|'([^']+)'))re"));
    const QRegularExpressionMatch match = fullPath.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString path = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
    // memberData compares names exactly, so the path goes through the reader's own name
    // normalization first.
    return ZipReader::normalizedName(path);
}

std::optional<QByteArray> memberData(const QList<ZipReader::Entry> &entries,
                                     const QByteArray &archive, const QString &name)
{
    for (const ZipReader::Entry &entry : entries) {
        if (entry.name == name)
            return ZipReader::data(entry, archive);
    }
    return std::nullopt;
}

bool isScoreCandidate(const QString &name)
{
    const QString lower = name.toLower();
    if (!lower.endsWith(QStringLiteral(".xml")) && !lower.endsWith(QStringLiteral(".musicxml")))
        return false;
    // The container folder holds the archive's own description, never a score.
    return !(u'/' + name).contains(QStringLiteral("/META-INF/"));
}

} // namespace

std::variant<QByteArray, MusicXMLError> MxlReader::readScore(const QByteArray &archive)
{
    const std::optional<QList<ZipReader::Entry>> entries = ZipReader::entries(archive);
    if (!entries)
        return MusicXMLError::plain(MusicXMLError::Kind::MxlUnzipFailed);
    if (const auto path = containerScorePath(*entries, archive)) {
        if (auto bytes = memberData(*entries, archive, *path))
            return *bytes;
    }
    QStringList candidates;
    for (const ZipReader::Entry &entry : *entries) {
        if (isScoreCandidate(entry.name) && !entry.name.endsWith(u'/'))
            candidates.append(entry.name);
    }
    if (candidates.isEmpty())
        return MusicXMLError::plain(MusicXMLError::Kind::MxlNoScore);
    // Sorting makes the choice independent of the order in the archive: with "b.xml" stored before
    // "a.xml", "a.xml" is still read.
    std::sort(candidates.begin(), candidates.end());
    if (auto bytes = memberData(*entries, archive, candidates.first()))
        return *bytes;
    // The member is damaged: its length or checksum does not match.
    return MusicXMLError::plain(MusicXMLError::Kind::MxlUnzipFailed);
}

} // namespace orvel
