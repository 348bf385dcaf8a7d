/*
 * Checks how DebugFlags sorts command lines into refused, debug and automation runs. The tests
 * pass argument lists straight to its functions, so no program is started. Most lists come from
 * args(), which puts a program path first as a real command line has; a few are built by hand to
 * show what happens to a flag in that first place.
 */
#include "app/debug_flags.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

const QString kProgram = QStringLiteral("/usr/bin/orvel");

QStringList args(std::initializer_list<const char *> rest)
{
    QStringList list{kProgram};
    for (const char *a : rest)
        list.append(QString::fromUtf8(a));
    return list;
}

TEST(DebugFlagsTest, RefusesTheFirstFlagInByteOrderNotInCommandLineOrder)
{
    // "--cleanup" sorts before "--wire", and "--shot" before "--shot-help" because it is a prefix
    // of it. Matching is exact: a value after "=", a single dash, other case or a trailing space
    // leaves a flag unrecognised.
    const struct {
        QStringList arguments;
        std::optional<QString> refused;
    } cases[] = {
        {args({"--wire", "--cleanup"}), QStringLiteral("--cleanup")},
        {args({"--shot-help", "--shot"}), QStringLiteral("--shot")},
        {args({"song.rkproj", "--free-cut"}), QStringLiteral("--free-cut")},
        {args({"--selftest=1"}), std::nullopt},
        {args({"-selftest", "--SELFTEST", "--selftest "}), std::nullopt},
        {args({}), std::nullopt},
        // The program path itself is compared too.
        {QStringList{QStringLiteral("--video")}, QStringLiteral("--video")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DebugFlags::refusedFlag(c.arguments), c.refused)
            << c.arguments.join(u' ').toStdString();
}

TEST(DebugFlagsTest, EveryDeclaredFlagIsRefusedAndEveryAutomationFlagIsDeveloperOnly)
{
    // Adding or removing a debug-only flag means changing this count too.
    EXPECT_EQ(DebugFlags::debugOnlyFlags().size(), 19);
    for (const QString &flag : DebugFlags::debugOnlyFlags())
        EXPECT_EQ(DebugFlags::refusedFlag({kProgram, flag}), flag);
    for (const QString &flag : DebugFlags::automationFlags())
        EXPECT_TRUE(DebugFlags::debugOnlyFlags().contains(flag)) << flag.toStdString();
}

TEST(DebugFlagsTest, InvocationPredicates)
{
    // The two predicates differ on the first argument: "--shot" there is no debug invocation, yet
    // it counts as an automation run.
    EXPECT_FALSE(DebugFlags::isDebugInvocation({kProgram}));
    EXPECT_FALSE(DebugFlags::isDebugInvocation({QStringLiteral("--shot")}));
    EXPECT_TRUE(DebugFlags::isDebugInvocation(args({"x", "--notice-demo"})));
    EXPECT_FALSE(DebugFlags::isDebugInvocation(args({"--selftest=1"})));
    EXPECT_TRUE(DebugFlags::isAutomationRun({QStringLiteral("--shot")}));
    EXPECT_TRUE(DebugFlags::isAutomationRun(args({"--stress-ruler"})));
    EXPECT_FALSE(DebugFlags::isAutomationRun(args({"--cleanup"})));
}

TEST(DebugFlagsTest, RefusalMessageNamesTheFlagTwice)
{
    // The flag must fill both places, the opening sentence and the sample command.
    const QByteArray message = DebugFlags::refusalMessage(QStringLiteral("--cleanup"));
    const QByteArray expected =
        QStringLiteral(
            "--cleanup は DEBUG ビルド専用です。この実行ファイルは Release のため実行できません。\n"
            "DEBUG ビルドを使ってください（build_release.sh が同じソースから組む物）:\n"
            "  build/dd-selftest/Build/Products/Debug/Orvel.app/Contents/MacOS/Orvel --cleanup\n"
            "（手で組んだ時は build/dd/…。⇒ どちらも起動の1行目の版と番号で、⇒ "
            "組み直した後の物か確かめてください）\n")
            .toUtf8();
    EXPECT_EQ(message, expected);
}

} // namespace
