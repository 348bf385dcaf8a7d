/*
 * Feeds made-up NEUTRINO logs to the diagnosis and checks which cause, if any, it names and what
 * it tells the user to do. One table covers the choice of cause and the order in which causes win;
 * the other tests look closely at the text, where log lines and the configured folder are quoted
 * into shell commands. Expected texts are Japanese except in the last test, so the fixture sets
 * the shared interface language around each test.
 */
#include "base/app_language.h"
#include "synthesis/diagnosis.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

class DiagnosisTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
    // The language belongs to the whole process and one test switches it to English; without this,
    // later tests in the same binary that expect Japanese would depend on the order they run in.
    void TearDown() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

TEST_F(DiagnosisTest, RecognisesEachCauseInRuleOrder)
{
    struct Case {
        const char *name;
        QStringList log;
        const char *title; // nullptr: no diagnosis
    };
    const char *loader = "NEUTRINO に必要な共有ライブラリを読み込めません";
    const char *missing = "NEUTRINO の実行ファイルが見つかりません";
    const char *model = "モデルディレクトリが見つかりません";
    const char *permission = "実行権限がありません";
    // Rows that hold the words of two causes fix which one wins: the loader line also says "No
    // such file or directory" yet is no missing program, and a missing program beats a denied
    // permission. The model rows show that its two words may stand on separate lines, and that
    // case counts.
    const Case cases[] = {
        {"empty log", {}, nullptr},
        {"empty lines", {QString(), QString()}, nullptr},
        {"a library the loader cannot find, which also says no such file",
         {QStringLiteral("[STDERR] ./bin/neutrino: error while loading shared libraries: libonnxruntime.so.1: "
                         "cannot open shared object file: No such file or directory")},
         loader},
        {"a glibc too old", {QStringLiteral("[STDERR] ./bin/neutrino: /lib/x86_64-linux-gnu/libc.so.6: version `GLIBC_2.38' not found")}, loader},
        {"an undefined symbol", {QStringLiteral("[STDERR] symbol lookup error: ./bin/neutrino: undefined symbol: _ZN3foo")}, loader},
        {"no such file", {QStringLiteral("[STDERR] bash: bin/neutrino: No such file or directory")}, missing},
        {"command not found", {QStringLiteral("musicXMLtoLabel: command not found")}, missing},
        {"missing program wins over permission",
         {QStringLiteral("No such file or directory"), QStringLiteral("Permission denied")}, missing},
        {"the macOS loader text alone is no loader case here",
         {QStringLiteral("Library not loaded"), QStringLiteral("command not found")}, missing},
        {"model and not exist on different lines", {QStringLiteral("model/ABC"), QStringLiteral("does not exist")}, model},
        {"capitalised words do not match", {QStringLiteral("Model"), QStringLiteral("Not exist")}, nullptr},
        {"permission denied", {QStringLiteral("[STDERR] bash: ./bin/neutrino: Permission denied")}, permission},
        {"lower-case permission denied", {QStringLiteral("open: permission denied")}, permission},
        {"upper-case words match nothing", {QStringLiteral("PERMISSION DENIED")}, nullptr},
        {"a successful run that mentions a cause still gets a diagnosis",
         {QStringLiteral("100% done"), QStringLiteral("warning: model folder does not exist, using default")}, model},
    };
    for (const Case &c : cases) {
        const auto diagnosis = Diagnosis::from(c.log, QStringLiteral("/opt/NEUTRINO"));
        // A null title expects no diagnosis at all; the row ends here because the checks below
        // read through the optional.
        if (!c.title) {
            EXPECT_FALSE(diagnosis.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(diagnosis.has_value()) << c.name;
        EXPECT_EQ(diagnosis->title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_FALSE(diagnosis->detail.isEmpty()) << c.name;
        EXPECT_GE(diagnosis->fixes.size(), 2) << c.name;
    }
}

TEST_F(DiagnosisTest, LoaderCaseQuotesTheFailingLineAndTheConfiguredFolder)
{
    const auto diagnosis = Diagnosis::from(
        {QStringLiteral("10% neutrino"),
         QStringLiteral("[STDERR] ./bin/neutrino: error while loading shared libraries: libfoo.so: cannot open shared object file")},
        QStringLiteral("/home/me/My NEUTRINO/"));
    ASSERT_TRUE(diagnosis);
    // The quoted line is the one that failed, not the progress line before it, and it has lost its
    // "[STDERR] " prefix.
    EXPECT_TRUE(diagnosis->detail.endsWith(
        QStringLiteral("\n./bin/neutrino: error while loading shared libraries: libfoo.so: cannot open shared object file")));
    ASSERT_EQ(diagnosis->fixes.size(), 3);
    // The folder was given with a trailing slash, yet the command holds a single one before bin.
    // The quotes keep the space in "My NEUTRINO" from splitting the path into two arguments.
    EXPECT_TRUE(diagnosis->fixes[1].endsWith(
        QStringLiteral("\nLD_LIBRARY_PATH='/home/me/My NEUTRINO/bin' ldd '/home/me/My NEUTRINO/bin/neutrino'")));
}

TEST_F(DiagnosisTest, PermissionFixNamesTheConfiguredFolderQuoted)
{
    const QStringList log{QStringLiteral("Permission denied")};
    struct Case {
        const char *folder;
        const char *fix;
    };
    const Case cases[] = {
        {"/opt/NEUTRINO", "ターミナルで：chmod +x '/opt/NEUTRINO/bin'/*"},
        {"/home/me/it's mine/NEUTRINO", "ターミナルで：chmod +x '/home/me/it'\\''s mine/NEUTRINO/bin'/*"},
        {"/tmp/x; rm -rf ~", "ターミナルで：chmod +x '/tmp/x; rm -rf ~/bin'/*"},
        // Never the system's /bin when no folder is set.
        {"", "ターミナルで：chmod +x 'bin'/*"},
    };
    for (const Case &c : cases) {
        const auto diagnosis = Diagnosis::from(log, QString::fromUtf8(c.folder));
        ASSERT_TRUE(diagnosis);
        // value(0) gives an empty string when there are no fixes, so that case fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(diagnosis->fixes.value(0), QString::fromUtf8(c.fix)) << c.folder;
    }
}

TEST_F(DiagnosisTest, TextsFollowTheInterfaceLanguage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const auto diagnosis = Diagnosis::from({QStringLiteral("Permission denied")}, QStringLiteral("/opt/N"));
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->title, QStringLiteral("No execute permission"));
    EXPECT_EQ(diagnosis->fixes.value(0), QStringLiteral("In a terminal: chmod +x '/opt/N/bin'/*"));
}

} // namespace
} // namespace orvel
