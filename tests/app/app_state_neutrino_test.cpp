/*
 * Starts the application state against real files and folders and checks what it reads, writes,
 * moves aside and copies for its NEUTRINO settings, program folder and voices. What is on disk
 * before makeState() matters, because start-up reads config.json and picks a folder then; the
 * install tests add the shipped folder only afterwards, so that start-up cannot choose it. The
 * fixture owns the current state, so a test that starts again resets it first and must not use the
 * old reference or pointer after that. Scans, installs and repairs give back futures, which
 * await() sees through before results are checked.
 */
#include "app/app_state.h"

#include "app_state_fixture.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

namespace orvel {
namespace {

class AppStateNeutrinoTest : public testing::AppStateFixture {
  protected:
    QString configPath() const { return support() + QStringLiteral("/config.json"); }
    // Gives the raw bytes, so a test can tell a file left alone from one rewritten with equal
    // settings. A missing file and an empty one both come back as an empty array.
    QByteArray configBytes() const
    {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A NEUTRINO folder with the given program names and voice folders.
    QString neutrinoFolder(const QString &where, const QStringList &programs,
                           const QStringList &voices = {})
    {
        // Adds to what is already there and removes nothing, so a second call on the same folder
        // can supply a program the first one left out.
        for (const QString &p : programs)
            writeFile(where + QStringLiteral("/bin/") + p, "#!/bin/sh\n");
        for (const QString &v : voices)
            QDir().mkpath(where + QStringLiteral("/model/") + v);
        return where;
    }
    // Waits for up to 30 seconds with the event loop running, since work that finishes on another
    // thread may still need the main thread to take in its result. The ASSERT only leaves this
    // helper: after a timeout the calling test records the failure and goes on.
    void await(QFuture<void> future)
    {
        QTest::qWaitFor([&] { return future.isFinished(); }, 30'000);
        // One more turn for events that were queued as the future finished, so the state has taken
        // them in before the caller looks.
        QCoreApplication::processEvents();
        ASSERT_TRUE(future.isFinished());
    }
};

TEST_F(AppStateNeutrinoTest, ConfigFileTable)
{
    NEUTRINOConfig custom;
    custom.numThreads = 6;
    custom.selectedCharacterName = QStringLiteral("MERROW");
    custom.skipWav = true;
    // Indented on purpose: the state writes the compact form, so the comparison below can tell
    // that start-up wrote the file back and did not merely read it.
    const QByteArray full = QJsonDocument(custom.toJson()).toJson(QJsonDocument::Indented);
    QJsonObject lacking = custom.toJson();
    lacking.remove(QStringLiteral("skipWav"));
    // A missing key falls back to its default alone; numThreads 6 and the voice MERROW must
    // survive beside it.
    NEUTRINOConfig lackingKept = custom;
    lackingKept.skipWav = NEUTRINOConfig{}.skipWav;
    QJsonObject wrongType = custom.toJson();
    // The string "6" is not turned into the number 6. The key counts as unreadable and takes its
    // default, while the other keys keep their values.
    wrongType.insert(QStringLiteral("numThreads"), QStringLiteral("6"));
    NEUTRINOConfig wrongTypeKept = custom;
    wrongTypeKept.numThreads = NEUTRINOConfig{}.numThreads;

    // A settings object keeps every readable key and is written back whole;
    // anything else is left on disk as it was.
    const struct {
        const char *name;
        QByteArray file;
        NEUTRINOConfig expected;
        bool readable;
    } cases[] = {
        {"pretty-printed", full, custom, true},
        {"a key missing", QJsonDocument(lacking).toJson(), lackingKept, true},
        {"a wrong type", QJsonDocument(wrongType).toJson(), wrongTypeKept, true},
        {"not JSON", "{", NEUTRINOConfig{}, false},
        {"not an object", "[1, 2]", NEUTRINOConfig{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before kept aside. Without this, "{" would still hold the name
        // .bad, "[1, 2]" would go to .bad-2, and the check below would read the wrong file.
        QFile::remove(configPath() + QStringLiteral(".bad"));
        writeFile(configPath(), c.file);
        AppState &s = makeState();
        EXPECT_EQ(s.config(), c.expected);
        if (c.readable) {
            EXPECT_EQ(configBytes(),
                      QJsonDocument(c.expected.toJson()).toJson(QJsonDocument::Compact));
        } else {
            EXPECT_EQ(configBytes(), c.file) << "an unreadable file is left alone";
            // The first change saved keeps the user's file aside.
            s.editConfig([](NEUTRINOConfig &config) { config.numThreads = 3; });
            QFile aside(configPath() + QStringLiteral(".bad"));
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), c.file);
            // The change starts from the defaults, as nothing could be read, and config.json is
            // now a new file with numThreads 3 beside the one kept aside.
            EXPECT_EQ(NEUTRINOConfig::fromJson(QJsonDocument::fromJson(configBytes()).object())
                          .numThreads,
                      3);
        }
        state.reset();
    }
}

// A settings path that holds something the state cannot read (a folder, a
// FIFO, a broken file) is the user's: it is never waited on, and it goes
// aside under a name of its own, numbered after the ones kept before, when
// the first change is saved.
TEST_F(AppStateNeutrinoTest, UnreadableSettingsAreKeptAsideUnderTheirOwnNumber)
{
    // The marker text keeps a file that cannot be opened apart from an empty one, so a failed
    // comparison shows which it was.
    auto fileText = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    // Asks for the file's kind with lstat and does not open it: opening a FIFO for reading would
    // block the test until a writer came.
    auto isFifo = [](const QString &path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    };
    QDir().mkpath(support());

    // A folder of that name, with a file of the user's in it.
    ASSERT_TRUE(QDir().mkpath(configPath()));
    writeFile(configPath() + QStringLiteral("/notes.txt"), "mine");
    {
        AppState &s = makeState();
        EXPECT_EQ(s.config(), NEUTRINOConfig{});
        EXPECT_TRUE(QFileInfo(configPath()).isDir()) << "nothing is written at start";
        s.editConfig([](NEUTRINOConfig &config) { config.numThreads = 3; });
        // The folder is moved whole, so the user's notes.txt is found under the new name, and
        // config.json is free to become a plain file.
        EXPECT_EQ(fileText(configPath() + QStringLiteral(".bad/notes.txt")), "mine");
        EXPECT_EQ(NEUTRINOConfig::fromJson(QJsonDocument::fromJson(configBytes()).object()).numThreads, 3);
        state.reset();
    }

    // A FIFO in its place is neither waited on nor written over, and the
    // folder kept before stays.
    QFile::remove(configPath());
    // mkfifo fails when the path exists, which is why the config.json saved by the block above is
    // removed first. The .bad folder stays and takes up the first name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(configPath()).constData(), 0600), 0);
    {
        // Set up before makeState(), so that it is in place while start-up meets the FIFO and
        // released() can tell afterwards whether anything waited on it.
        testing::FifoRelease release(configPath());
        AppState &s = makeState();
        EXPECT_FALSE(release.released()) << "start-up waited on the FIFO";
        EXPECT_EQ(s.config(), NEUTRINOConfig{});
        s.editConfig([](NEUTRINOConfig &config) { config.numThreads = 5; });
        // The first name has no number and the next is 2: the folder holds .bad, so the FIFO
        // becomes .bad-2 and the broken file further down .bad-3.
        EXPECT_TRUE(isFifo(configPath() + QStringLiteral(".bad-2")));
        EXPECT_TRUE(QFileInfo(configPath() + QStringLiteral(".bad")).isDir());
        EXPECT_EQ(NEUTRINOConfig::fromJson(QJsonDocument::fromJson(configBytes()).object()).numThreads, 5);
        state.reset();
    }

    // A broken file takes the next number.
    writeFile(configPath(), "{ broken");
    {
        AppState &s = makeState();
        s.editConfig([](NEUTRINOConfig &config) { config.numThreads = 7; });
        EXPECT_EQ(fileText(configPath() + QStringLiteral(".bad-3")), "{ broken");
        EXPECT_TRUE(isFifo(configPath() + QStringLiteral(".bad-2")));
        state.reset();
    }

    // A readable file is no longer set aside.
    {
        AppState &s = makeState();
        // The 7 was saved by the block above, after the broken file had been moved away, so this
        // start finds a readable file and the next save simply replaces it.
        EXPECT_EQ(s.config().numThreads, 7);
        s.editConfig([](NEUTRINOConfig &config) { config.numThreads = 8; });
        EXPECT_FALSE(QFileInfo::exists(configPath() + QStringLiteral(".bad-4")));
    }
}

// Runs four starts over a disk that fills up step by step: nothing usable, then a shipped folder,
// then an installed copy with its marker, then a folder of the user's. Each start depends on what
// the earlier ones left, so the order of the blocks matters.
TEST_F(AppStateNeutrinoTest, FolderChoiceAtStart)
{
    const QString installed = support() + QStringLiteral("/NEUTRINO");
    const QString mine = neutrinoFolder(scratch(QStringLiteral("mine")), {"neutrino"});
    resources = scratch(QStringLiteral("share"));
    const QString shipped = resources + QStringLiteral("/NEUTRINO");

    // Writes the settings before the new state exists, because the folder is chosen during
    // start-up. It returns a pointer so that s can be set anew; the one from the start before is
    // dangling as soon as the state is reset.
    auto start = [&](const QString &configured) {
        NEUTRINOConfig c;
        c.neutrinoDirectory = configured;
        writeFile(configPath(), QJsonDocument(c.toJson()).toJson());
        state.reset();
        return &makeState();
    };

    // Nothing usable: the configured path stays, nothing is done.
    AppState *s = start(scratch(QStringLiteral("gone")));
    EXPECT_EQ(s->config().neutrinoDirectory, scratch(QStringLiteral("gone")));
    EXPECT_FALSE(s->bundledSetupDone());

    // A usable shipped folder is used in place (capitalised names count).
    neutrinoFolder(shipped, {"NEUTRINO", "MusicXMLtoLabel"});
    s = start(QString());
    EXPECT_EQ(s->config().neutrinoDirectory, shipped);
    EXPECT_TRUE(s->bundledSetupDone());
    EXPECT_FALSE(QFileInfo::exists(installed)) << "start-up never copies";

    // The installed copy with its marker wins over the shipped one ...
    neutrinoFolder(installed, {"neutrino"});
    // The marker file is what makes the copy count as installed.
    writeFile(installed + QStringLiteral("/.rk_installed_v1"), "v1");
    s = start(shipped);
    EXPECT_EQ(s->config().neutrinoDirectory, installed);
    // The choice is saved too, not only held in memory: the file named the shipped folder before
    // this start and names the installed one after it.
    EXPECT_TRUE(QString::fromUtf8(configBytes()).contains(installed));

    // ... but never over a folder the user chose afterwards.
    s = start(mine);
    // The installed copy and its marker are still on disk here, so the configured path alone makes
    // the difference: a shipped path gives way to the copy, the user's own path does not.
    EXPECT_EQ(s->config().neutrinoDirectory, mine);
    EXPECT_TRUE(s->bundledSetupDone());
}

// One state is asked three times while the folder grows from nothing to one program to both. The
// answers no, no, yes show that the disk is looked at on each call and no earlier answer is kept.
TEST_F(AppStateNeutrinoTest, ShippedFolderNeedsBothPrograms)
{
    resources = scratch(QStringLiteral("share"));
    AppState *s = &makeState();
    EXPECT_FALSE(s->hasBundledNeutrino());
    neutrinoFolder(resources + QStringLiteral("/NEUTRINO"), {"neutrino"});
    EXPECT_FALSE(s->hasBundledNeutrino());
    neutrinoFolder(resources + QStringLiteral("/NEUTRINO"), {"musicXMLtoLabel"});
    EXPECT_TRUE(s->hasBundledNeutrino());
}

TEST_F(AppStateNeutrinoTest, VoicesSortByScalarValueAndKeepTheSelectionByName)
{
    // Made out of order on purpose. By scalar value A (U+0041) comes before a (U+0061), b (U+0062)
    // and き (U+304D), whatever the locale. The hidden folder, and the plain file added next, must
    // not show up as voices.
    const QString folder = neutrinoFolder(scratch(QStringLiteral("n")), {"neutrino"},
                                          {"b", "A", "a", QStringLiteral("きりたん"), ".hidden"});
    writeFile(folder + QStringLiteral("/model/plain-file"), "x");
    const QList<CharacterModel> scanned = AppState::scanCharacters(folder);
    QStringList names;
    for (const CharacterModel &v : scanned)
        names.append(v.name);
    EXPECT_EQ(names, (QStringList{"A", "a", "b", QStringLiteral("きりたん")}));
    EXPECT_TRUE(AppState::scanCharacters(scratch(QStringLiteral("none"))).isEmpty());

    AppState &s = makeState();
    s.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    await(s.loadCharacters());
    EXPECT_EQ(s.characters().size(), 4);
    EXPECT_TRUE(s.charactersLoaded());
    ASSERT_TRUE(s.selectedCharacter());
    EXPECT_EQ(s.selectedCharacter()->name, QStringLiteral("A"))
        << "the first voice when none was chosen";
    // The fallback choice is written to the settings as well, so voice and settings agree from the
    // first scan on.
    EXPECT_EQ(s.config().selectedCharacterName, QStringLiteral("A"));
    EXPECT_EQ(colors.characterNames(), names);

    // Rescans give new ids; the choice follows the name.
    s.editConfig([](NEUTRINOConfig &c) { c.selectedCharacterName = QStringLiteral("b"); });
    await(s.loadCharacters());
    EXPECT_EQ(s.selectedCharacter()->name, QStringLiteral("b"));

    // A configured name missing from the scan keeps the selection and settings.
    QDir(folder + QStringLiteral("/model/b")).removeRecursively();
    await(s.loadCharacters());
    // The scan now finds only A, a and きりたん, yet b stays chosen. Falling back to the first voice
    // here would overwrite the user's choice whenever a folder is missing for a while.
    EXPECT_EQ(s.selectedCharacter()->name, QStringLiteral("b"));
    EXPECT_EQ(s.config().selectedCharacterName, QStringLiteral("b"));
}

// Hands in a late result directly, so no race has to be staged. The scan carries the folder it was
// made for, /old, and since the settings already say /new its voice is thrown away.
TEST_F(AppStateNeutrinoTest, ScanOfAFolderNoLongerConfiguredIsDropped)
{
    AppState &s = makeState();
    s.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/new"); });
    s.applyScannedCharacters({CharacterModel{QUuid::createUuid(), "X", "/old/model/X"}},
                             QStringLiteral("/old"));
    EXPECT_TRUE(s.characters().isEmpty());
}

TEST_F(AppStateNeutrinoTest, VoiceFollowsTheCurrentTrack)
{
    AppState &s = makeState();
    // The voices are set without a scan, so the paths need not exist on disk.
    s.setCharacters({CharacterModel{QUuid::createUuid(), "A", "/n/model/A"},
                     CharacterModel{QUuid::createUuid(), "B", "/n/model/B"}});
    MusicDocument song = s.pianoRollVM().document();
    song.tracks[0].characterName = QStringLiteral("B");
    s.pianoRollVM().setDocument(song);
    s.selectCharacterForCurrentTrack();
    EXPECT_EQ(s.selectedCharacter()->name, QStringLiteral("B"));
    EXPECT_EQ(s.config().selectedCharacterName, QStringLiteral("B"));
}

// The shipped folder is made after start-up, so the settings are still empty and the installed
// path found at the end can only come from the install. The source files get tight permissions to
// show which modes the copy changes and which it keeps.
TEST_F(AppStateNeutrinoTest, FirstRunInstallCopiesMarksAndPointsTheSettingsAtTheCopy)
{
    resources = scratch(QStringLiteral("share"));
    AppState &s = makeState(); // no shipped folder yet: nothing chosen at start
    const QString shipped = neutrinoFolder(resources + QStringLiteral("/NEUTRINO"),
                                           {"neutrino", "musicXMLtoLabel"}, {"VOICE"});
    writeFile(shipped + QStringLiteral("/bin/sub/deeper"), "x");
    QFile::setPermissions(shipped + QStringLiteral("/bin/neutrino"), QFileDevice::ReadOwner);
    QFile::setPermissions(shipped + QStringLiteral("/bin/sub/deeper"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    await(s.runBundledSetup());
    const QString installed = support() + QStringLiteral("/NEUTRINO");
    EXPECT_FALSE(s.bundledSetupRunning());
    EXPECT_TRUE(s.bundledSetupDone());
    EXPECT_EQ(s.bundledSetupProgress(), 1.0);
    EXPECT_EQ(s.bundledSetupStage(), QStringLiteral("セットアップ完了"));
    EXPECT_EQ(s.config().neutrinoDirectory, installed);
    QFile marker(installed + QStringLiteral("/.rk_installed_v1"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "v1");
    // Qt keeps four groups of bits: owner, current user, group and others. 0x7755 is therefore
    // mode 0755, although the source was readable by its owner only: a program directly in bin is
    // made executable by the install. 0x6600 below is plain 0600, carried over unchanged.
    EXPECT_EQ(QFileInfo(installed + QStringLiteral("/bin/neutrino")).permissions() & 0x7777,
              QFileDevice::Permissions(0x7755));
    EXPECT_EQ(QFileInfo(installed + QStringLiteral("/bin/sub/deeper")).permissions() & 0x7777,
              QFileDevice::Permissions(0x6600))
        << "files in deeper folders keep their mode";

    // Done: a second run returns at once.
    s.runBundledSetup();
    EXPECT_FALSE(s.bundledSetupRunning());
}

// Fails an install and repeats it on the same state, which shows that a failure leaves neither the
// done flag nor a running state behind that would stop the second try.
TEST_F(AppStateNeutrinoTest, FailedInstallReportsAndCanBeRetried)
{
    resources = scratch(QStringLiteral("share"));
    AppState &s = makeState();
    neutrinoFolder(resources + QStringLiteral("/NEUTRINO"), {"neutrino", "musicXMLtoLabel"});
    // The support folder is a plain file: nothing can be made inside it.
    QDir(support()).removeRecursively();
    writeFile(support(), "in the way");
    await(s.runBundledSetup());
    EXPECT_TRUE(s.bundledSetupStage().startsWith(QStringLiteral("コピー失敗: ")));
    EXPECT_FALSE(s.bundledSetupDone());
    // The settings must not point at a copy that was never finished; they stay as empty as they
    // were at the start.
    EXPECT_EQ(s.config().neutrinoDirectory, QString());

    QFile::remove(support());
    await(s.runBundledSetup());
    EXPECT_TRUE(s.bundledSetupDone());
}

TEST_F(AppStateNeutrinoTest, HealthyFolderIsNotRepaired)
{
    AppState &s = makeState();
    const QString folder = neutrinoFolder(scratch(QStringLiteral("n")), {"neutrino"});
    // Read and execute for the owner is enough for the program to count as healthy. The mode is
    // set before the folder is configured, so the state never sees it without its execute bit.
    QFile::setPermissions(folder + QStringLiteral("/bin/neutrino"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    s.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    await(s.autoRepairNeutrinoSetup());
    // The revision counts repairs, so 0 means the check ended without touching the folder.
    EXPECT_EQ(s.neutrinoFixupRevision(), 0);
}

} // namespace
} // namespace orvel
