#pragma once
// A home folder of its own for each test process, removed when it ends,
// and Qt's test mode, so settings and data folders never touch the real
// user's files. Qt's test mode keeps them under the home folder,
// among them the program's shared data folder (the NEUTRINO settings), and
// ctest runs several test processes at once, so a setting or file one of
// them writes must not reach another. A test that runs its own program
// again (a death test) hands the child its home, so the child neither
// makes one nor leaves one behind.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace orvel::test {

class TestHome
{
public:
    // Points HOME at the folder and turns test mode on, before the
    // application object is made; false when no folder could be made.
    bool enter()
    {
        QByteArray path = qgetenv(kVariable);
        if (path.isEmpty()) {
            m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvel-test-home-XXXXXX"));
            if (!m_folder->isValid())
                return false;
            path = QFile::encodeName(m_folder->path());
            qputenv(kVariable, path);
        }
        qputenv("HOME", path);
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("OrvelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("OrvelTest"));
        return true;
    }

private:
    static constexpr const char *kVariable = "ORVEL_TEST_HOME";
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace orvel::test
