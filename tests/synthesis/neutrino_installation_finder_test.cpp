/*
 * Builds imitation NEUTRINO folders and checks how the finder recognises them, test-launches them,
 * searches for them under a home folder and reports on the configured one. The fixture's file()
 * and installation() lay the folders out. A script body given to installation() decides what the
 * program prints and how it exits, and the finder's static functions are then called on the
 * result. The launch tests start real processes, so they wait with long limits and poll instead of
 * counting on exact timing.
 */
#include "base/app_language.h"
#include "run_helpers.h"
#include "synthesis/neutrino_folder_fixture.h"
#include "synthesis/neutrino_installation_finder.h"

#include <QDir>
#include <QFile>

namespace orvel {
namespace {

using Finder = NEUTRINOInstallationFinder;
using Check = Finder::ExecutableCheck;
using Health = Finder::ConfiguredPathHealth;

class NEUTRINOInstallationFinderTest : public test::NeutrinoFolderFixture {
protected:
    // The language is one shared setting, so it is set before each test: the messages compared
    // below are the Japanese ones, whatever an earlier test left behind.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

TEST_F(NEUTRINOInstallationFinderTest, ValidityAndStatus)
{
    // Folder a has both programs in bin, with capital letters in their names. Folder b lacks the
    // label program, and c has both but outside bin, so only a is valid.
    file(QStringLiteral("a/bin/NEUTRINO"));
    file(QStringLiteral("a/bin/MusicXMLtoLabel"));
    file(QStringLiteral("b/bin/neutrino"));
    file(QStringLiteral("c/neutrino"));
    file(QStringLiteral("c/musicXMLtoLabel"));
    EXPECT_TRUE(Finder::isValidInstallation(home() + QStringLiteral("/a")));
    EXPECT_FALSE(Finder::isValidInstallation(home() + QStringLiteral("/b")));
    EXPECT_FALSE(Finder::isValidInstallation(home() + QStringLiteral("/c")));

    // The subfolders of model are the characters. b is made before A, yet the list must come back
    // as A, b; the hidden folder and the plain file are not characters, so the count is 2.
    QDir().mkpath(home() + QStringLiteral("/a/model/b"));
    QDir().mkpath(home() + QStringLiteral("/a/model/A"));
    QDir().mkpath(home() + QStringLiteral("/a/model/.cache"));
    file(QStringLiteral("a/model/.DS_Store"));
    file(QStringLiteral("a/bin/WORLD"));
    const auto s = Finder::status(home() + QStringLiteral("/a"));
    EXPECT_TRUE(s.isValid && s.hasNEUTRINO && s.hasMusicXMLtoLabel && s.hasWORLD);
    // No such program was made, and the folder is valid all the same: this flag informs, it is not
    // a requirement.
    EXPECT_FALSE(s.hasNSF_IO);
    EXPECT_EQ(s.characterNames, (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(s.characterCount, 2);
}

TEST_F(NEUTRINOInstallationFinderTest, TestLaunchJudgesWhatTheProgramPrints)
{
    // The body is the script that plays the program; detail is the exact text the check must hand
    // back, empty for a program that is Ok.
    struct Case {
        const char *body;
        Check::Kind kind;
        const char *detail;
        double timeout = 30; // generous: a busy machine may take long to start bash
    };
    // The verdict rests on the printed text, not on the exit status: a usage message with exit 1
    // is Ok, because the program did start. A loader's message means Broken on stdout and stderr
    // alike, and the two spaces in front of it in the second case are gone from the detail. A
    // program still running at the time-out has started too, so it is Ok.
    const Case cases[] = {
        {"echo 'usage: neutrino ...'; exit 1\n", Check::Kind::Ok, ""},
        {"echo '  neutrino: error while loading shared libraries: libx.so: cannot open shared object file'; exit 127\n",
         Check::Kind::Broken,
         "neutrino: error while loading shared libraries: libx.so: cannot open shared object file"},
        {"echo 'dyld[1]: Library not loaded: libgcc_s.1.1.dylib' >&2; exit 1\n", Check::Kind::Broken,
         "dyld[1]: Library not loaded: libgcc_s.1.1.dylib"},
        {"echo \"$LD_LIBRARY_PATH\" | grep -q '/bin:' && echo ok-path; exit 0\n", Check::Kind::Ok, ""},
        {"trap '' TERM; while :; do sleep 0.05; done\n", Check::Kind::Ok, "", 0.5}, // ended after the time-out
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, n0, n1 and so on, so no script of an earlier case is
        // run again.
        const QString folder = installation(QStringLiteral("n%1").arg(n++), c.body);
        const Check check = Finder::checkExecutable(folder, c.timeout);
        EXPECT_EQ(check.kind, c.kind) << c.body;
        EXPECT_EQ(check.detail, QString::fromUtf8(c.detail)) << c.body;
    }
    // The library path gets the bin folder, and the former value only when
    // there is one: an empty element would search the working folder.
    const QString seen = temp.filePath(QStringLiteral("ld-path.txt"));
    // This program writes the library path it was given to a file. printf adds no newline, so the
    // file can be compared whole, and arg() replaces only the %1, not the %s.
    const QString printer = installation(
        QStringLiteral("printer"),
        QStringLiteral("printf '%s' \"$LD_LIBRARY_PATH\" > '%1'\n").arg(seen).toUtf8());
    // The first round expects just the bin folder, the second the bin folder followed by
    // \":/usr/lib/x\".
    for (const QByteArray &former : {QByteArray(), QByteArray("/usr/lib/x")}) {
        const QByteArray saved = qgetenv("LD_LIBRARY_PATH");
        if (former.isEmpty())
            qunsetenv("LD_LIBRARY_PATH");
        else
            qputenv("LD_LIBRARY_PATH", former);
        Finder::checkExecutable(printer, 30);
        // The caller's value is put back before the first ASSERT, which would leave the test at
        // once and pass a changed environment on to later tests. A null value means the variable
        // was not set, so it is removed again, not set to empty.
        if (saved.isNull())
            qunsetenv("LD_LIBRARY_PATH");
        else
            qputenv("LD_LIBRARY_PATH", saved);
        QFile printed(seen);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        const QString expected = printer + QStringLiteral("/bin") +
                                 (former.isEmpty() ? QString() : QStringLiteral(":/usr/lib/x"));
        EXPECT_EQ(QString::fromUtf8(printed.readAll()), expected);
    }

    const QString notExecutable = installation(QStringLiteral("plain"));
    // The program file is there but may only be read. Validity asks for the files alone and stays
    // true, while the launch check finds nothing it may run and says Missing.
    QFile::setPermissions(notExecutable + QStringLiteral("/bin/neutrino"), QFileDevice::ReadOwner);
    EXPECT_TRUE(Finder::isValidInstallation(notExecutable));
    EXPECT_EQ(Finder::checkExecutable(notExecutable, 0.5).kind, Check::Kind::Missing);
}

TEST_F(NEUTRINOInstallationFinderTest, ALaunchCheckThatRunsOutOfTimeLeavesNothingRunning)
{
    // The program ignores SIGTERM; bash, which started it, does not.
    const QString pidFile = home() + QStringLiteral("/hang.pid");
    // $$ is the process id of the script itself, written before the loop begins, so the test can
    // watch exactly this process once the check has returned. With SIGTERM ignored, it takes a
    // SIGKILL to end it.
    const QString folder = installation(QStringLiteral("hang"), "trap '' TERM; echo $$ > '" + pidFile.toUtf8() +
                                                                    "'; while :; do sleep 0.05; done\n");
    EXPECT_EQ(Finder::checkExecutable(folder, 0.5).kind, Check::Kind::Ok);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t program = f.readAll().trimmed().toInt();
    // toInt gives 0 when the file holds no number, and process 0 would count as ended and let the
    // test pass for nothing.
    ASSERT_GT(program, 0);
    // A killed process may take a moment to go, so its state is polled for up to 30 seconds.
    EXPECT_TRUE(test::waitUntil([&] { return !test::isProcessAlive(program); }, 30'000))
        << "the checked program is still running";
}

// A program that prints without end fills no memory: the check keeps the
// first part, where the loader's message is, and throws the rest away.
TEST_F(NEUTRINOInstallationFinderTest, ALaunchCheckKeepsOnlyTheStartOfEndlessOutput)
{
    const QString loader = QStringLiteral(
        "neutrino: error while loading shared libraries: libx.so: cannot open shared object file");
    // yes repeats its line until it is stopped, so this check ends by its time-out. The result is
    // still Broken, unlike that of a silent hanging program, because the loader's message came
    // first.
    const QString folder = installation(QStringLiteral("chatty"),
                                        "echo '" + loader.toUtf8() + "'; yes 'ねむい filler'\n");
    const Check check = Finder::checkExecutable(folder, 1.0);
    EXPECT_EQ(check.kind, Check::Kind::Broken);
    EXPECT_TRUE(check.detail.startsWith(loader));
    // The limit is in bytes, so the detail is measured as UTF-8. A filler line takes 17 bytes with
    // its newline (three kana of 3 bytes, a space, six letters), so cutting back to a line end
    // stays well within the margin of 100.
    EXPECT_LE(check.detail.toUtf8().size(), Finder::kMaxLaunchOutputBytes);
    EXPECT_GT(check.detail.toUtf8().size(), Finder::kMaxLaunchOutputBytes - 100);
    EXPECT_TRUE(check.detail.endsWith(QStringLiteral("ねむい filler"))) << "cut at a line end";
}

TEST_F(NEUTRINOInstallationFinderTest, ScanGoesThreeLevelsDeepAndListsEachFolderOnce)
{
    // Below Downloads, x, y and NEUTRINO make three levels, which the scan still reaches; with z
    // in between, NEUTRINO is on the fourth and must be left out.
    installation(QStringLiteral("Downloads/x/y/NEUTRINO"));
    installation(QStringLiteral("Downloads/x/y/z/NEUTRINO"));
    installation(QStringLiteral("Desktop/NEUTRINO"));
    QDir().mkpath(home() + QStringLiteral("/Downloads/NEUTRINO")); // exists, not valid

    const QStringList scanned = Finder::scanHomeFolders(home());
    EXPECT_TRUE(scanned.contains(home() + QStringLiteral("/Downloads/x/y/NEUTRINO")));
    EXPECT_FALSE(scanned.contains(home() + QStringLiteral("/Downloads/x/y/z/NEUTRINO")));

    const QStringList valid = Finder::validInstallations(home());
    // A folder reached in more than one way would be counted twice here.
    EXPECT_EQ(valid.count(home() + QStringLiteral("/Desktop/NEUTRINO")), 1);
    EXPECT_EQ(valid.first(), home() + QStringLiteral("/Desktop/NEUTRINO"));
    EXPECT_EQ(Finder::bestInstallation(home()), home() + QStringLiteral("/Desktop/NEUTRINO"));

    // Unlike validInstallations, this list keeps folders that exist but are not valid and flags
    // them false. The invalid Downloads/NEUTRINO comes before the valid one deeper down, so
    // validity does not decide the order.
    const auto found = Finder::autodetect(home());
    ASSERT_GE(found.size(), 3);
    EXPECT_EQ(found[0], (Finder::Candidate{home() + QStringLiteral("/Desktop/NEUTRINO"), true}));
    EXPECT_EQ(found[1], (Finder::Candidate{home() + QStringLiteral("/Downloads/NEUTRINO"), false}));
    EXPECT_TRUE(found.contains(Finder::Candidate{home() + QStringLiteral("/Downloads/x/y/NEUTRINO"), true}));
}

TEST_F(NEUTRINOInstallationFinderTest, HealthOfTheConfiguredFolder)
{
    EXPECT_EQ(Finder::health(QString(), home()).kind, Health::Kind::NotConfigured);

    // The broken folder lies on the Desktop, where the search looks, and must still not be offered
    // as its own replacement.
    const QString broken = installation(QStringLiteral("Desktop/NEUTRINO"),
                                        "echo 'cannot open shared object file'; exit 1\n");
    const Health alone = Finder::health(broken, home());
    EXPECT_EQ(alone.kind, Health::Kind::BrokenNoAlternative);
    EXPECT_TRUE(alone.detail.startsWith(QStringLiteral("NEUTRINO は見つかりましたが")));
    // What the program printed follows the message after a blank line.
    EXPECT_TRUE(alone.detail.endsWith(QStringLiteral("\n\ncannot open shared object file")));

    const QString other = installation(QStringLiteral("Downloads/NEUTRINO"));
    QDir().mkpath(home() + QStringLiteral("/Music"));
    // The broken folder leaves the Desktop, which comes first in the search, and the working one
    // in Downloads is to be offered. The variable still holds the old path, so the new one is
    // spelled out in the next call.
    ASSERT_TRUE(QDir().rename(broken, home() + QStringLiteral("/Music/NEUTRINO")));
    const Health withOther = Finder::health(home() + QStringLiteral("/Music/NEUTRINO"), home());
    EXPECT_EQ(withOther.kind, Health::Kind::BrokenWithAlternative);
    EXPECT_EQ(withOther.alternative, other);

    EXPECT_EQ(Finder::health(other, home()).kind, Health::Kind::Ok);
}

// A folder that does not run is described by what is wrong with it: only a
// folder that holds NEUTRINO's program says NEUTRINO was found.
TEST_F(NEUTRINOInstallationFinderTest, HealthSaysWhatIsWrongWithTheFolder)
{
    // Three ways to fail: a folder that was never made, one that exists without a bin folder, and
    // one whose program has lost its execute permission.
    const QString gone = home() + QStringLiteral("/Moved/NEUTRINO");
    QDir().mkpath(home() + QStringLiteral("/Empty/model"));
    const QString unrunnable = installation(QStringLiteral("Unrunnable"));
    ASSERT_TRUE(QFile::setPermissions(unrunnable + QStringLiteral("/bin/neutrino"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const struct {
        const char *what;
        QString folder;
        QString detail;
    } cases[] = {
        {"a folder that is gone", gone,
         QStringLiteral("設定の NEUTRINO フォルダ（") + gone +
             QStringLiteral("）が見つかりません。移動したか削除された可能性があります。上帯の歯車（設定）から、"
                            "NEUTRINO フォルダを指定し直してください。")},
        {"a folder without the program", home() + QStringLiteral("/Empty"),
         QStringLiteral("NEUTRINO の実行ファイルが見つかりません\nNEUTRINOフォルダ（設定の「NEUTRINO フォルダ」）に "
                        "bin/ ディレクトリと、neutrino・musicXMLtoLabel の実行ファイルが必要です。")},
        {"a program that may not be run", unrunnable,
         QStringLiteral("NEUTRINO は見つかりましたが、実行できませんでした。インストールが不完全な可能性があります。"
                        "配布元から再取得して入れ直すと解決することがあります。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Health health = Finder::health(c.folder, home());
        // The kind is the same for all three folders, so only the text tells the user what to do;
        // that is why it is compared whole.
        EXPECT_EQ(health.kind, Health::Kind::BrokenNoAlternative);
        EXPECT_EQ(health.detail, c.detail);
    }

    // The object needs a name: a temporary would be gone at the end of this line, before the call.
    // The same missing folder is now described in English, so the language is looked up when the
    // message is made.
    const AppLanguage::ThreadLanguage english(AppLanguage::Lang::En);
    EXPECT_EQ(Finder::health(gone, home()).detail,
              QStringLiteral("The NEUTRINO folder set in Settings (") + gone +
                  QStringLiteral(") wasn't found. It may have been moved or deleted. Choose the NEUTRINO "
                                 "folder again with the gear (Settings) in the top bar."));
}

} // namespace
} // namespace orvel
