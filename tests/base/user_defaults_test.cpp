#include "base/user_defaults.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The bridge looks for its switch in <config folder>/Orvel/Orvel.conf (Qt's
// own INI location would be Orvel.ini, which the bridge never reads); the
// tests run under their own organisation and application name.
TEST(UserDefaultsTest, LivesInOrvelConfUnderTheConfigFolder)
{
    EXPECT_EQ(openUserDefaults()->fileName(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
                  QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
                  QStringLiteral(".conf"));
}

} // namespace
