#pragma once

#include "base/text_format.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace orvel {

// Why a .zip archive was not opened as a score; each message tells the user
// what to do instead (usually: unpack it and open the file inside).
struct ZipImportRefusal {
    enum class Kind {
        SeveralScores, // `count` score files in the archive
        Damaged,       // `fileName` is broken or cut short
        TooLarge,      // `fileName` unpacks to at least `megabytes` MB
        NotZip,        // no zip directory was found
        NoScore,       // no score file in the archive
    };

    Kind kind = Kind::NotZip;
    int64_t count = 0;
    QString fileName;
    int64_t megabytes = 0;

    static ZipImportRefusal severalScores(int64_t count);
    static ZipImportRefusal damaged(const QString &fileName);
    static ZipImportRefusal tooLarge(const QString &fileName, int64_t megabytes);
    static ZipImportRefusal notZip();
    static ZipImportRefusal noScore();

    // The Japanese message (its own lookup key) and its values in order.
    QString key() const;
    QList<FormatArg> arguments() const;

    friend bool operator==(const ZipImportRefusal &, const ZipImportRefusal &) = default;
};

} // namespace orvel
