// The program's settings file (Orvel.conf, Qt's INI form) as the user
// defaults judge, read and write it: the file is read through its private
// copy, a key is changed, another program adds a key to the file meanwhile,
// and the change is written back. The file written holds the changed key,
// the other program's version of every key it touched, and every other key
// as it was read.
#include "fuzz_target.h"

#include "base/user_defaults_file.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

using Keys = QMap<QString, QVariant>;

const QString kProbe = QStringLiteral("orvelFuzz/probe");

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// The keys of `bytes` as Qt reads them, from a name no view has read
// before: Qt keeps what it read of a name for later views of that name.
Keys keysOf(const QTemporaryDir &folder, const QByteArray &bytes)
{
    static int reads = 0;
    const QString scratch = folder.filePath(QStringLiteral("read-%1.conf").arg(++reads));
    Keys keys;
    if (putFile(scratch, bytes)) {
        const QSettings reader(scratch, QSettings::IniFormat);
        for (const QString &key : reader.allKeys())
            keys.insert(key, reader.value(key));
    }
    QFile::remove(scratch);
    return keys;
}

// Qt writes a list it read as text and may read it back as a list of
// values: the same items either way.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const auto isList = [](const QVariant &v) {
        return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
    };
    if (isList(a) && isList(b))
        return a.toStringList() == b.toStringList();
    return a == b;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each key with its text, or the kind of value it holds when that is not
// text (a date, bytes, a point...).
std::string described(const Keys &keys)
{
    std::string line = "settings: " + std::to_string(keys.size()) + " keys";
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QVariant &value = it.value();
        const std::string shown = value.typeId() == QMetaType::QString
                                      ? value.toString().toStdString()
                                      : std::string("<") + value.typeName() + ">";
        line += (it == keys.cbegin() ? ": " : ", ") + it.key().toStdString() + "=" + shown;
    }
    return line;
}

} // namespace

ORVEL_FUZZ_TARGET(settings_file)
{
    static QTemporaryDir folder;
    static int inputs = 0;
    if (!folder.isValid())
        return;
    ++inputs;
    const QString path = folder.filePath(QStringLiteral("Orvel-%1.conf").arg(inputs));
    const QString copyPath = folder.filePath(QStringLiteral("copy-%1.conf").arg(inputs));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!putFile(path, bytes))
        return;
    const QByteArray outsideBytes = bytes + "\n[orvelOutside]\nwritten=1\n";

    Keys read;
    {
        const auto file = std::make_shared<orvel::UserDefaultsFile>(path, copyPath);
        // A regular file within the bound is read, never kept aside.
        ORVEL_FUZZ_CHECK(file->writesFile());
        ORVEL_FUZZ_CHECK(!file->takeNotice());
        const std::shared_ptr<QSettings> view = file->open();
        for (const QString &key : view->allKeys())
            read.insert(key, view->value(key));
        view->setValue(kProbe, inputs);
        if (!putFile(path, outsideBytes))
            return;
        file->publish();
    }
    const Keys outside = keysOf(folder, outsideBytes);
    const Keys written = keysOf(folder, fileBytes(path));
    ORVEL_FUZZ_CHECK(written.value(kProbe).toInt() == inputs);
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.key() == kProbe)
            continue;
        const auto theirs = outside.constFind(it.key());
        if (theirs != outside.cend() && sameValue(*theirs, it.value()))
            ORVEL_FUZZ_CHECK(sameValue(written.value(it.key()), it.value()));
    }
    ORVEL_FUZZ_OUTCOME(described(read));
    QFile::remove(path);
    QFile::remove(copyPath);
}
