// The dispatcher as the editor calls it, on a file on disk. The input is the
// file name, a NUL byte, then the file's bytes, so the fuzzer also picks the
// extension and with it the reader; input without a NUL in its first bytes
// is a file without an extension.
#include "document_invariants.h"
#include "fuzz_target.h"

#include "import/zip_import.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr size_t kLongestName = 64;

QString safeName(const char *bytes, size_t length)
{
    QString name = QStringLiteral("s");
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        name.append(QLatin1Char(plain ? c : '_'));
    }
    return name;
}

} // namespace

ORVEL_FUZZ_TARGET(import_dispatcher)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const char *bytes = reinterpret_cast<const char *>(data);
    size_t nameLength = 0;
    while (nameLength < size && nameLength < kLongestName && bytes[nameLength] != '\0')
        ++nameLength;
    const bool named = nameLength < size && bytes[nameLength] == '\0';
    const QString name = named ? safeName(bytes, nameLength) : QStringLiteral("score");
    const size_t skip = named ? nameLength + 1 : 0;

    const QString path = folder.filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes + skip, qint64(size - skip));
    }
    orvel::fuzz::checkImportResult(orvel::ZipImport::importScore(path));
    QFile::remove(path);
}
