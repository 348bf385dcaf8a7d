/*
 * Checks how programs without execute permission are found and made runnable, and how helper tools
 * are run. The tests lay out small folders with file(), whose last argument says whether the file
 * may be executed, and compare the status before and after a repair along with the lines it logs.
 */
#include "synthesis/neutrino_folder_fixture.h"
#include "synthesis/neutrino_setup_helper.h"

namespace orvel {
namespace {

class NEUTRINOSetupHelperTest : public test::NeutrinoFolderFixture {};

TEST_F(NEUTRINOSetupHelperTest, ProbeListsRequiredProgramsThatCannotRun)
{
    // A folder that does not exist gives the same status as a default-constructed one.
    EXPECT_EQ(NEUTRINOSetupHelper::status(home() + QStringLiteral("/none")), NEUTRINOSetupHelper::Status{});

    file(QStringLiteral("a/bin/neutrino"), {}, false);
    file(QStringLiteral("a/bin/MusicXMLtoLabel"), {}, true);
    // The program is reported as it is spelled on disk, so here the capitals must come back.
    file(QStringLiteral("b/bin/NEUTRINO"), {}, false);
    const auto a = NEUTRINOSetupHelper::status(home() + QStringLiteral("/a"));
    EXPECT_TRUE(a.neutrinoDirOK);
    EXPECT_FALSE(a.quarantineFound);
    EXPECT_EQ(a.executablesMissing, QStringList{QStringLiteral("neutrino")});
    EXPECT_EQ(NEUTRINOSetupHelper::status(home() + QStringLiteral("/b")).executablesMissing,
              QStringList{QStringLiteral("NEUTRINO")});
}

TEST_F(NEUTRINOSetupHelperTest, RepairMakesTheProgramsRunnableAndSaysSo)
{
    file(QStringLiteral("a/bin/neutrino"), {}, false);
    QStringList log;
    EXPECT_TRUE(NEUTRINOSetupHelper::repair(home() + QStringLiteral("/a"),
                                            [&log](const QString &line) { log << line; }));
    EXPECT_TRUE(NEUTRINOSetupHelper::status(home() + QStringLiteral("/a")).executablesMissing.isEmpty());
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("→ chmod -R 755 ") + home() + QStringLiteral("/a/bin を実行中..."));
    EXPECT_EQ(log[1], QStringLiteral("✅ NEUTRINO バイナリの実行準備が完了しました"));

    log.clear();
    // The repair fails on a folder that is not there, but still logs each step. value() gives an
    // empty string for a line that is absent, where [] would be out of range.
    EXPECT_FALSE(NEUTRINOSetupHelper::repair(home() + QStringLiteral("/missing"),
                                             [&log](const QString &line) { log << line; }));
    EXPECT_EQ(log.value(1), QStringLiteral("⚠ chmod に失敗（権限不足の可能性）"));
    EXPECT_EQ(log.value(2), QStringLiteral("⚠ 部分的に失敗。手動で確認してください"));
    // The log callback may be left out.
    EXPECT_FALSE(NEUTRINOSetupHelper::repair(home() + QStringLiteral("/missing")));
}

TEST_F(NEUTRINOSetupHelperTest, ToolsReportStartFailuresAndOutput)
{
    EXPECT_FALSE(NEUTRINOSetupHelper::runTool(QStringLiteral("/no/such/tool"), {}));
    // A tool that did not start gives no value, which differs from one that ran and printed
    // nothing.
    EXPECT_FALSE(NEUTRINOSetupHelper::runCapturingOutput(QStringLiteral("/no/such/tool"), {}).has_value());
    // Both output streams end up in the one text.
    EXPECT_EQ(NEUTRINOSetupHelper::runCapturingOutput(QStringLiteral("/bin/bash"),
                                                      {QStringLiteral("-c"), QStringLiteral("echo a; echo b >&2")}),
              QStringLiteral("a\nb\n"));
}

} // namespace
} // namespace orvel
