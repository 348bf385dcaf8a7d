#pragma once
// Builds NEUTRINO-like folders (bin programs as small bash scripts, voice
// folders) inside a temporary home folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel::test {

class NeutrinoFolderFixture : public ::testing::Test {
protected:
    QString home() const { return temp.path(); }

    QString file(const QString &relative, const QByteArray &content = {}, bool executable = true)
    {
        const QString path = temp.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            mode |= QFileDevice::ExeOwner;
        QFile::setPermissions(path, mode);
        return path;
    }

    // A folder with both programs; `neutrino` runs the given bash body.
    QString installation(const QString &relative, const QByteArray &neutrinoBody = "exit 0\n")
    {
        file(relative + QStringLiteral("/bin/neutrino"), "#!/bin/bash\n" + neutrinoBody);
        file(relative + QStringLiteral("/bin/musicXMLtoLabel"), "#!/bin/bash\nexit 0\n");
        return temp.path() + QLatin1Char('/') + relative;
    }

    QTemporaryDir temp;
};

} // namespace orvel::test
