/*
 * Checks the engine that turns NEUTRINO settings into bash scripts and runs them. The tests go
 * from text to process: script and option text against goldens and tables, program lookup and
 * shell quoting, then script files on disk, and at last a full asynchronous run with small bash
 * programs in place of NEUTRINO. The fixture gives each test its own temporary folder, in which
 * configIn lays out the model folders that script creation requires.
 */
#include "base/app_language.h"
#include "support/golden_file.h"
#include "synthesis/neutrino_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

void touch(const QString &path)
{
    // Parent folders are made first, as QFile does not create them. The assertion below ends only
    // this helper, so a failure is recorded but the calling test goes on.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class NEUTRINOEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is shared by the whole process, so it is set here rather than left to
        // whichever test ran before.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        ASSERT_TRUE(temp.isValid());
    }

    NEUTRINOConfig configIn(const QString &folder)
    {
        NEUTRINOConfig c;
        c.neutrinoDirectory = folder;
        c.selectedCharacterName = QStringLiteral("VoiceA");
        // makeRunScript refuses a voice without a folder under model, so the voice and support
        // folders must exist before a script is asked for.
        QDir().mkpath(folder + QStringLiteral("/model/VoiceA"));
        QDir().mkpath(folder + QStringLiteral("/model/Support"));
        return c;
    }

    QTemporaryDir temp;
};

TEST_F(NEUTRINOEngineTest, RunScriptsMatchTheirGoldens)
{
    NEUTRINOConfig defaults;
    defaults.neutrinoDirectory = QStringLiteral("/opt/NEUTRINO");
    defaults.selectedCharacterName = QStringLiteral("VoiceA");
    EXPECT_TRUE(test::matchesGolden(
        NEUTRINOEngine::runScriptText(defaults, QStringLiteral("/music/song.musicxml"),
                                      QStringLiteral("/music/out")).toUtf8(),
        QStringLiteral("synthesis/run_script_defaults.sh")));

    NEUTRINOConfig every = defaults;
    // The apostrophes here and in the paths below would end a single-quoted shell string early, so
    // the golden also covers their quoting.
    every.neutrinoDirectory = QStringLiteral("/home/o'neil/NEUTRINO");
    every.numThreads = 8;
    every.transposeKey = -2;
    every.supportModel = QStringLiteral("Support");
    every.useGpu = true;
    // useBestGpu stays off, since it would replace the numbered GPU option with -m.
    every.gpuId = 1;
    every.singlePhraseMode = true;
    every.singlePhraseNumber = 3;
    every.skipTiming = every.skipF0 = every.skipMelspec = every.skipWav = true;
    EXPECT_TRUE(test::matchesGolden(
        NEUTRINOEngine::runScriptText(every, QStringLiteral("/music/it's.musicxml"),
                                      QStringLiteral("/music/o'out")).toUtf8(),
        QStringLiteral("synthesis/run_script_every_option.sh")));

    // Stored skip flags never reach the re-synthesis script.
    EXPECT_TRUE(test::matchesGolden(
        NEUTRINOEngine::revocodeScriptText(every, QStringLiteral("/music/out"), false).toUtf8(),
        QStringLiteral("synthesis/revocode_script_timing.sh")));
    EXPECT_TRUE(test::matchesGolden(
        NEUTRINOEngine::revocodeScriptText(defaults, QStringLiteral("/music/out"), true).toUtf8(),
        QStringLiteral("synthesis/revocode_script_f0.sh")));
}

TEST_F(NEUTRINOEngineTest, OptionTextFollowsTheSettings)
{
    struct Case {
        std::function<void(NEUTRINOConfig &)> set;
        const char *expected;
    };
    // A default config gives no options at all. GPU settings count only while useGpu is on, and
    // there the best-GPU choice overrides gpuId: with both set the text is "-m", without it "-g
    // 3". The support model becomes a quoted folder path with a closing slash.
    const Case cases[] = {
        {[](NEUTRINOConfig &) {}, ""},
        {[](NEUTRINOConfig &c) { c.transposeKey = -5; }, "-f -5"},
        {[](NEUTRINOConfig &c) { c.useGpu = true; c.useBestGpu = true; c.gpuId = 3; }, "-m"},
        {[](NEUTRINOConfig &c) { c.useGpu = true; c.gpuId = 3; }, "-g 3"},
        {[](NEUTRINOConfig &c) { c.gpuId = 3; c.useBestGpu = true; }, ""},
        {[](NEUTRINOConfig &c) { c.singlePhraseMode = true; c.singlePhraseNumber = 2; }, "-p 2"},
        {[](NEUTRINOConfig &c) { c.supportModel = QStringLiteral("S"); c.skipF0 = true; },
         "-S '/n/model/S/' --skip-f0"},
    };
    for (const Case &c : cases) {
        NEUTRINOConfig config;
        config.neutrinoDirectory = QStringLiteral("/n");
        c.set(config);
        EXPECT_EQ(NEUTRINOEngine::neutrinoOptions(config), QString::fromUtf8(c.expected));
    }
}

TEST_F(NEUTRINOEngineTest, FindsProgramsWhateverTheirCase)
{
    const QString bin = temp.path() + QStringLiteral("/bin");
    // These files are empty and not executable, so the lookup is by name alone. It must return the
    // spelling found on disk, as a case-sensitive file system would not open any other.
    touch(bin + QStringLiteral("/NEUTRINO"));
    touch(bin + QStringLiteral("/MusicXmlToLABEL"));
    EXPECT_EQ(NEUTRINOEngine::findExecutable(QStringLiteral("neutrino"), bin), bin + QStringLiteral("/NEUTRINO"));
    EXPECT_EQ(NEUTRINOEngine::findExecutable(QStringLiteral("musicXMLtoLabel"), bin),
              bin + QStringLiteral("/MusicXmlToLABEL"));
    // With no match, or no folder at all, the result is the folder joined with the name as asked,
    // not an empty string.
    EXPECT_EQ(NEUTRINOEngine::findExecutable(QStringLiteral("WORLD"), bin), bin + QStringLiteral("/WORLD"));
    EXPECT_EQ(NEUTRINOEngine::findExecutable(QStringLiteral("x"), temp.path() + QStringLiteral("/none")),
              temp.path() + QStringLiteral("/none/x"));
}

TEST_F(NEUTRINOEngineTest, BashReceivesAQuotedPathExactly)
{
    // Within double quotes bash would still expand $HOME and the backquotes, and the apostrophe
    // breaks naive single quotes. The folder need not exist, as its name is only printed.
    const QString tricky = temp.path() + QStringLiteral("/it's a \"folder\" $HOME `x`");
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QStringLiteral("printf %s ") + NEUTRINOEngine::shellQuoted(tricky)});
    ASSERT_TRUE(bash.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), tricky);
}

TEST_F(NEUTRINOEngineTest, VoiceNamesBecomePathsOnlyAsListedFolders)
{
    const NEUTRINOConfig base = configIn(temp.path());
    touch(temp.path() + QStringLiteral("/model/file"));
    struct Case {
        const char *voice;
        bool allowed;
    };
    // Names such as ".." and "VoiceA/../.." do lead to existing folders, so a plain existence
    // check would accept them; only a direct entry of model that is a folder counts. "file" is an
    // entry, but not a folder.
    const Case cases[] = {{"VoiceA", true},   {"", false},       {".", false},
                          {"..", false},      {"../..", false},  {"VoiceA/../..", false},
                          {"Missing", false}, {"file", false}};
    for (const Case &c : cases) {
        EXPECT_EQ(NEUTRINOEngine::isListedModelFolder(base.neutrinoDirectory, QString::fromUtf8(c.voice)),
                  c.allowed)
            << c.voice;
        NEUTRINOConfig config = base;
        config.selectedCharacterName = QString::fromUtf8(c.voice);
        const auto script = NEUTRINOEngine::makeRunScript(config, QStringLiteral("/a.xml"), QStringLiteral("/out"));
        EXPECT_EQ(script.ok(), c.allowed) << c.voice;
        // A successful call leaves its script on disk, outside what the temporary folder cleans up
        // by itself.
        if (script.ok())
            QFile::remove(script.path);
    }
    // The voice is valid here, so the refusal can come only from the support model, which has to
    // pass the same check.
    NEUTRINOConfig badSupport = base;
    badSupport.supportModel = QStringLiteral("../../etc");
    EXPECT_FALSE(NEUTRINOEngine::makeRevocodeScript(badSupport, QStringLiteral("/out"), false).ok());
}

TEST_F(NEUTRINOEngineTest, ScriptsArePrivateAndExecutable)
{
    const auto script = NEUTRINOEngine::makeRunScript(configIn(temp.path()), QStringLiteral("/a.xml"),
                                                      QStringLiteral("/out"));
    ASSERT_TRUE(script.ok()) << script.error.toStdString();
    const QFileInfo file(script.path);
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("rk_run_")));
    // The prefix has 7 characters, followed by an id of 36 and a suffix of 3, 46 in all; mid(7,
    // 36) below picks out the id, which must be in upper case.
    EXPECT_EQ(file.fileName().size(), QStringLiteral("rk_run_").size() + 36 + 3);
    EXPECT_EQ(file.fileName().mid(7, 36), file.fileName().mid(7, 36).toUpper());
    EXPECT_TRUE(file.isExecutable());
    const QFileInfo folder(file.path());
    // Masking leaves just the read and enter rights of group and others, and none of them may be
    // set.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                      QFileDevice::ExeOther | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
    QFile::remove(script.path);
}

// A NEUTRINO that prints a progress line per frame: every line reaches the
// log, while progress comes in a first burst, then at most once per interval
// (and once more at the end), the last of it before the run's end.
TEST_F(NEUTRINOEngineTest, ProgressComesAFewTimesASecondAndTheLastBeforeTheEnd)
{
    const NEUTRINOConfig config = configIn(temp.path());
    const QString bin = temp.path() + QStringLiteral("/bin/");
    // Must equal the 20000 written in the bash loop below, because the line count is checked
    // against it.
    constexpr int frames = 20'000;
    for (const auto &[name, body] :
         {std::pair{"neutrino", QByteArray("for ((i = 1; i <= 20000; i++)); do echo \"[$i/20000] "
                                           "neutrino predicting\"; done\n")},
          std::pair{"musicXMLtoLabel", QByteArray("exit 0\n")}}) {
        QFile program(bin + QString::fromLatin1(name));
        // Creates the bin folder along with the file, without which the open below would fail.
        touch(program.fileName());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/bash\n" + body);
        // Closed before the run because Linux refuses to execute a file that is still open for
        // writing.
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    NEUTRINOEngine engine;
    QList<double> progress;
    qsizetype lines = 0;
    std::optional<bool> outcome;
    std::optional<double> progressAtEnd;
    QElapsedTimer clock;
    clock.start();
    engine.synthesizeAsync(
        config, temp.path() + QStringLiteral("/a.musicxml"), temp.path() + QStringLiteral("/out"),
        [&](double percentage, const QString &, std::optional<double>) { progress.append(percentage); },
        [&](const QString &) { ++lines; },
        [&](bool success) {
            outcome = success;
            // Sampled inside the end callback, so progress arriving after the end could not make
            // the last check pass.
            progressAtEnd = progress.isEmpty() ? std::nullopt : std::optional(progress.last());
        });
    // The callbacks arrive through the event loop, so it has to be driven here. After 120 seconds
    // the wait gives up and the check on outcome fails instead of hanging.
    while (!outcome && clock.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    // At least, not exactly: the script's own lines are logged too.
    EXPECT_GE(lines, frames);
    ASSERT_FALSE(progress.isEmpty());
    // The limit is the first burst, one closing report, and one for each full interval elapsed, so
    // a slow machine is allowed more reports.
    EXPECT_LE(progress.size(), NEUTRINOEngine::kProgressBurst + 1 + elapsed / NEUTRINOEngine::kProgressIntervalMs)
        << elapsed << " ms";
    EXPECT_EQ(progressAtEnd, 100.0) << "the script's closing line comes before the end";
}

} // namespace
} // namespace orvel
