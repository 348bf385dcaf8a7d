// The desktop's way into Orvel: the launcher entry, its icon and the file
// types installed into a prefix of the test's own and checked by the
// desktop's own validator; then songs opened by running the entry's Exec
// line as a launcher does, with the built orvel found on the PATH. The AI
// command channel, through the built bridge, tells which song the running
// program holds.
#include "model/song_file.h"
#include "support/scratch_session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>

using namespace orvel;

namespace {

using test::awaitEndOrKill;
using test::builtProgram;

// An exit code of -1 stands for a run that did not start, did not end in time or crashed, so a
// check for 0 fails on each of these.
struct FinishedRun {
    int exitCode = -1;
    QString output;
};

FinishedRun runToEnd(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Both streams land in the output, so a validator message is seen whichever stream it is
    // written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This also returns false when the program could not be started; the kill then has nothing to
    // do and the caller gets the same -1.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished(5'000);
        return {-1, QStringLiteral("did not finish: ") + program};
    }
    // After a crash exitCode() has no meaning, so the exit status is asked first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The keys of the entry's [Desktop Entry] group, as written.
QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QFile file(path);
    // An unreadable file gives no keys, which the caller's comparisons then report as wrong
    // values.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches collecting on or off, so a key of the same name in
            // another group cannot replace the entry's own.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without "=" give -1 and lines that start with it give 0; both are passed over.
        // Only the first "=" splits, so a value may contain more of them.
        if (inEntry && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The MIME types a shared-mime-info package declares, sorted.
QStringList declaredMimeTypes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList types;
    QXmlStreamReader xml(&file);
    // A parse error ends the loop as the end of the file does, and the types read so far are
    // returned.
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QStringLiteral("mime-type"))
            types.append(xml.attributes().value(QStringLiteral("type")).toString());
    }
    // Sorted because the test compares this list with the entry's MimeType list, where order
    // carries no meaning.
    types.sort();
    return types;
}

// The Exec line's words with %F replaced by the files, as a launcher runs
// it (the Desktop Entry Specification's field codes; the entry uses %F).
QStringList expandedExec(const QString &exec, const QStringList &files)
{
    QStringList words;
    // The line is split before the files go in, so a path with spaces stays one argument. "orvel
    // %F" with two files gives three words, and with none just "orvel". Other two-character words
    // starting with "%" are dropped.
    for (const QString &word : QProcess::splitCommand(exec)) {
        if (word == QStringLiteral("%F"))
            words += files;
        else if (word == QStringLiteral("%f"))
            words += files.mid(0, 1);
        else if (!(word.size() == 2 && word.startsWith(QLatin1Char('%'))))
            words.append(word);
    }
    return words;
}

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    return test::pollUntil(done, milliseconds, 250);
}

// Gives the test a home folder with settings already in place, and helpers to write songs, build
// launch lines and ask the running program what it holds. SetUp must fill the home before a
// program starts, since the settings are read from there.
class DesktopEntryTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Missing programs or a missing validator skip the test instead of failing it, because
        // they say nothing about the entry itself.
        if (!QFileInfo(builtProgram(QStringLiteral("orvel"))).isExecutable() ||
            !QFileInfo(builtProgram(QStringLiteral("orvel-mcp"))).isExecutable())
            GTEST_SKIP() << "orvel and orvel-mcp are not built beside the tests";
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            GTEST_SKIP() << "desktop-file-validate is not installed (tools/install-deps)";
        ASSERT_TRUE(m_home.isValid());
        // The song folder's name has spaces and non-ASCII characters, so each song path shows
        // whether the launch line and the hand-over keep such a path whole.
        for (const char *folder : {".config/Orvel", ".local/share/Orvel", ".cache", "run", "prefix",
                                   "曲 の フォルダ"})
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QString::fromUtf8(folder)));
        // Owner-only access, as a runtime directory is required to have.
        QFile::setPermissions(home(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Naming the file and the format keeps these settings in the scratch home, away from those
        // of the user running the tests.
        QSettings defaults(home(QStringLiteral(".config/Orvel/Orvel.conf")), QSettings::IniFormat);
        defaults.setValue(QStringLiteral("orvelMcpEnabled"), true);
        // Past the first-run sheets and the tutorial, just told about
        // updates: nothing waits on the window.
        defaults.setValue(QStringLiteral("orvel.hasSeenIntro"), true);
        defaults.setValue(QStringLiteral("orvel.hasSeenTutorial"), true);
        defaults.setValue(QStringLiteral("orvel.update.lastCheck"),
                          double(QDateTime::currentSecsSinceEpoch()));
        // QSettings may hold values back, so they are written out here, before any program reads
        // the file.
        defaults.sync();
        // The directory is a path fixed at build time, so the program does not depend on a
        // configuration of the machine's own.
        const QJsonObject config{
            {QStringLiteral("neutrinoDirectory"), QStringLiteral(ORVEL_FAKE_NEUTRINO)},
            {QStringLiteral("selectedCharacterName"), QStringLiteral("TestVoiceA")}};
        QFile file(home(QStringLiteral(".local/share/Orvel/config.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
    }

    // Runs after a skipped or failed SetUp too, when m_app is still null. The program is ended
    // here, while its home folder still exists.
    void TearDown() override
    {
        if (m_app && m_app->state() != QProcess::NotRunning)
            EXPECT_TRUE(test::terminateAndAwaitQuit(*m_app, 10'000)) << "the program's quit failed";
    }

    QString home(const QString &relative) const { return m_home.filePath(relative); }
    QString prefix() const { return home(QStringLiteral("prefix")); }

    // A desktop session of the test's own: its home, its runtime folder
    // (so the single-instance socket is its own), the built programs first
    // on the PATH, no display.
    QProcessEnvironment session() const
    {
        QProcessEnvironment e = test::scratchSession(m_home.path());
        e.insert(QStringLiteral("PATH"), QCoreApplication::applicationDirPath() + QLatin1Char(':') +
                                             e.value(QStringLiteral("PATH")));
        return e;
    }

    // The entry's Exec line for these files, the program looked up on the
    // session's PATH as a launcher does.
    QStringList launchLine(const QString &exec, const QStringList &files) const
    {
        // findExecutable gives an empty string when the program is not on the session's PATH, so
        // the first word must be checked or compared before it is run.
        QStringList words = expandedExec(exec, files);
        if (!words.isEmpty())
            words.first() = QStandardPaths::findExecutable(
                words.first(), session().value(QStringLiteral("PATH")).split(QLatin1Char(':')));
        return words;
    }

    QString writeSong(const QString &name, const QString &title, int notes) const
    {
        MusicDocument song;
        song.title = title;
        MusicTrack track;
        track.name = QStringLiteral("メロディー");
        for (int i = 0; i < notes; ++i)
            track.notes.append(NoteEvent(480 * i, 480, 60 + i, 100, QStringLiteral("ら")));
        // The one track replaces whatever a new document starts with, so the song's note count is
        // exactly `notes`.
        song.tracks = {track};
        const QString path = home(QStringLiteral("曲 の フォルダ/")) + name;
        // The returned optional holds a value only on failure. EXPECT is used because an ASSERT
        // cannot return from a function that has a result.
        EXPECT_FALSE(SongFile::writeToPath(song, path).has_value());
        return path;
    }

    // The title and note count of the song the running program holds, once
    // its channel answers; none until then.
    std::optional<std::pair<QString, int>> heldSong() const
    {
        // Each call runs a bridge of its own through the whole exchange: initialize, the
        // initialized notification, then one tool call. Any step that fails leaves the result
        // empty, so the caller can simply ask again.
        QProcess bridge;
        bridge.setProcessEnvironment(session());
        bridge.start(builtProgram(QStringLiteral("orvel-mcp")), {});
        const auto send = [&](const QJsonObject &message) {
            // Messages are separated by newlines; compact JSON contains none, so each message is
            // exactly one line.
            bridge.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        };
        const auto reply = [&]() -> QJsonObject {
            QElapsedTimer clock;
            clock.start();
            // Waits in steps of half a second until a line is there, the bridge has ended or 30
            // seconds have passed. With no line, the parse yields an empty object, which the
            // checks below treat as a failure.
            while (!bridge.canReadLine() && clock.elapsed() < 30'000 &&
                   bridge.state() != QProcess::NotRunning)
                bridge.waitForReadyRead(500);
            return QJsonDocument::fromJson(bridge.readLine()).object();
        };
        const QString version = QStringLiteral("2.0");
        send({{QStringLiteral("jsonrpc"), version},
              {QStringLiteral("id"), 1},
              {QStringLiteral("method"), QStringLiteral("initialize")},
              {QStringLiteral("params"),
               QJsonObject{{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
                           {QStringLiteral("capabilities"), QJsonObject()},
                           {QStringLiteral("clientInfo"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("desktop-entry")},
                                        {QStringLiteral("version"), QStringLiteral("1.0")}}}}}});
        std::optional<std::pair<QString, int>> held;
        if (reply().contains(QStringLiteral("result"))) {
            // A notification has no id and gets no answer, so the next line read belongs to the
            // tool call.
            send({{QStringLiteral("jsonrpc"), version},
                  {QStringLiteral("method"), QStringLiteral("notifications/initialized")}});
            send({{QStringLiteral("jsonrpc"), version},
                  {QStringLiteral("id"), 2},
                  {QStringLiteral("method"), QStringLiteral("tools/call")},
                  {QStringLiteral("params"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("document_summary")},
                               {QStringLiteral("arguments"), QJsonObject()}}}});
            const QJsonObject result = reply().value(QStringLiteral("result")).toObject();
            const QString text = result.value(QStringLiteral("content"))
                                     .toArray()
                                     .first()
                                     .toObject()
                                     .value(QStringLiteral("text"))
                                     .toString();
            // A missing isError counts as an error, so an empty or failed reply is never taken for
            // a song with no title and no notes.
            if (!result.value(QStringLiteral("isError")).toBool(true)) {
                // The tool's text is itself a JSON document, hence the second parse.
                const QJsonObject summary = QJsonDocument::fromJson(text.toUtf8()).object();
                held = std::pair(summary.value(QStringLiteral("title")).toString(),
                                 summary.value(QStringLiteral("noteCount")).toInt());
            }
        }
        // The end of its input tells the bridge to finish; one that lingers past ten seconds is
        // killed, so repeated polling leaves no processes behind.
        bridge.closeWriteChannel();
        awaitEndOrKill(bridge, 10'000);
        return held;
    }

    // Declared before m_app, so it is destroyed after it and the folder outlives the process that
    // uses it.
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_app;
};

TEST_F(DesktopEntryTest, TheInstalledEntryIsValidAndOpensSongsInOrvel)
{
    // Installs only the "desktop" component from the build tree into the scratch prefix, leaving
    // the machine's own applications and file types alone.
    const FinishedRun installed =
        runToEnd(QStringLiteral(ORVEL_CMAKE_COMMAND),
                 {QStringLiteral("--install"), QStringLiteral(ORVEL_BUILD_DIR), QStringLiteral("--prefix"),
                  prefix(), QStringLiteral("--component"), QStringLiteral("desktop")});
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    const QString entry = prefix() + QStringLiteral("/share/applications/orvel.desktop");
    const QString icon = prefix() + QStringLiteral("/share/icons/hicolor/scalable/apps/orvel.svg");
    const QString types = prefix() + QStringLiteral("/share/mime/packages/orvel.xml");
    for (const QString &path : {entry, icon, types})
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // Not one error, warning or hint from the desktop's validator.
    const FinishedRun validated = runToEnd(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validated.exitCode, 0);
    EXPECT_EQ(validated.output.trimmed(), QString());

    const QHash<QString, QString> keys = desktopEntryKeys(entry);
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("orvel %F"));
    // The entry names its icon without folder or extension: "orvel" for orvel.svg.
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QFileInfo(icon).completeBaseName());
    // The list may end in a semicolon; skipping empty parts keeps that from adding an empty type.
    QStringList offered = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    offered.sort();
    EXPECT_EQ(offered, declaredMimeTypes(types));
    // Two empty lists would pass the comparison above.
    EXPECT_FALSE(offered.isEmpty());
    QFile picture(icon);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains("<svg"));

    // A song opened from the desktop starts the program with it.
    const QString first = writeSong(QStringLiteral("夜の歌.rkproj"), QStringLiteral("デスクトップの歌"), 3);
    const QStringList line = launchLine(keys.value(QStringLiteral("Exec")), {first});
    // Shows that the lookup found the program built beside the tests and that the path with spaces
    // is still a single argument.
    ASSERT_EQ(line, (QStringList{builtProgram(QStringLiteral("orvel")), first}));
    // Kept in the fixture, so TearDown ends the program even when an assertion leaves the test
    // early.
    m_app = std::make_unique<QProcess>();
    m_app->setProcessEnvironment(session());
    m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Nothing here reads the program's standard output, and an unread pipe could fill and block
    // it. Its errors go to the test's own error stream.
    m_app->setStandardOutputFile(QProcess::nullDevice());
    m_app->start(line.first(), line.mid(1));
    ASSERT_TRUE(m_app->waitForStarted(30'000));
    std::optional<std::pair<QString, int>> held;
    // The channel may answer before the song is loaded, so the wait is for the title and not for
    // the first answer. It also stops when the program has ended, to fail without using up the
    // full time.
    EXPECT_TRUE(waitFor(
        [&] {
            held = heldSong();
            return (held && held->first == QStringLiteral("デスクトップの歌")) ||
                   m_app->state() == QProcess::NotRunning;
        },
        180'000));
    // Guards the dereference below when the program ended or never answered.
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, std::pair(QStringLiteral("デスクトップの歌"), 3));

    // A second song from the desktop goes to the program already running,
    // and the second start ends at once.
    const QString second = writeSong(QStringLiteral("朝の歌.rkproj"), QStringLiteral("二曲目"), 5);
    const QStringList again = launchLine(keys.value(QStringLiteral("Exec")), {second});
    // The same session leads to the same single-instance socket. An exit code of 0 shows that this
    // second process handed its song over and ended, since runToEnd reports -1 for one that stays.
    const FinishedRun handedOver = runToEnd(again.first(), again.mid(1), session());
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.output.toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            held = heldSong();
            return held && held->first == QStringLiteral("二曲目");
        },
        60'000));
    // Compared as an optional, so no answer at all is reported as a mismatch instead of being
    // dereferenced.
    EXPECT_EQ(held, std::optional(std::pair(QStringLiteral("二曲目"), 5)));
    // The new song must have reached the first process, not a replacement for it.
    EXPECT_EQ(m_app->state(), QProcess::Running);
}

} // namespace
