#pragma once
// A home folder of its own for each test process, removed when it ends.
// Qt's test mode keeps settings and data folders under the home folder,
// among them the program's shared data folder (the NEUTRINO settings), and
// ctest runs several test processes at once, so a setting or file one of
// them writes must not reach another. A test that runs its own program
// again (a death test) hands the child its home, so the child neither
// makes one nor leaves one behind.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace orvel::test {

class TestHome
{
public:
    // Points HOME at the folder; false when none could be made.
    bool enter()
    {
        const QByteArray handedDown = qgetenv(kVariable);
        if (!handedDown.isEmpty()) {
            qputenv("HOME", handedDown);
            return true;
        }
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvel-test-home-XXXXXX"));
        if (!m_folder->isValid())
            return false;
        const QByteArray path = QFile::encodeName(m_folder->path());
        qputenv("HOME", path);
        qputenv(kVariable, path);
        return true;
    }

private:
    static constexpr const char *kVariable = "ORVEL_TEST_HOME";
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace orvel::test
