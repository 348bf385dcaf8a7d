#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace orvel {

// A score taken out of an archive, written for a reader that only opens
// files by path: a fresh folder of its own (mode 0700) inside the program's
// private scratch folder, one file created exclusively in it, and both
// removed when this object goes. The member's name only ever becomes one
// path component, cleaned of separators and control characters.
class TemporaryScoreFile {
public:
    // Nothing when the folder or the file cannot be made; `error` says why.
    static std::unique_ptr<TemporaryScoreFile> create(const QString &fileName,
                                                      const QByteArray &bytes, QString *error);
    ~TemporaryScoreFile();

    QString path() const { return m_path; }

    // The name a member is written under: "/", "\" and ":" become "_",
    // control characters are dropped, and a name too long for the file
    // system is shortened before its extension; "score.musicxml" when nothing is left.
    static QString safeFileName(const QString &memberFileName);

private:
    TemporaryScoreFile() = default;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

} // namespace orvel
