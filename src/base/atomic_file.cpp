#include "base/atomic_file.h"

#include <QSaveFile>

namespace orvel {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const std::function<bool()> &beforeCommit)
{
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    // A small write only fills the buffer; a disk that takes part of it
    // must fail here, or the commit would keep the cut file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (beforeCommit && !beforeCommit())
        return fail(QStringLiteral("interrupted"));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orvel
