#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orvel::testing {

// A user-defaults file of its own per test, so stored choices never leak
// between tests or into the real settings.
class SettingsFixture : public ::testing::Test {
protected:
    std::shared_ptr<QSettings> freshDefaults()
    {
        return std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("Orvel.conf")),
                                           QSettings::IniFormat);
    }

    // The same file read back as a new process would.
    QSettings reread() const
    {
        return QSettings(m_dir.filePath(QStringLiteral("Orvel.conf")), QSettings::IniFormat);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace orvel::testing
