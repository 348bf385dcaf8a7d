#include "synthesis/stopped_run_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

class StoppedRunFolderTest : public ::testing::Test {
  protected:
    QString path(const QString &relative) const { return dir.filePath(relative); }

    void put(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A stopped run of two tracks: the first sung whole, the second cut
    // off after its labels.
    void putRun()
    {
        for (const char *name : {"full.lab", "mono.lab", "timing.lab", "output.f0",
                                 "output.melspec", "output.wav", "phrase_trace.txt",
                                 "score.musicxml"})
            put(QStringLiteral("run/track1_Lead/") + QString::fromUtf8(name));
        put(QStringLiteral("run/track2_Alto/score.musicxml"));
        put(QStringLiteral("run/track2_Alto/full.lab"));
        put(QStringLiteral("run/Song.musicxml"));
        put(QStringLiteral("run/mix.wav"));
    }

    QTemporaryDir dir;
};

// What the run made goes, its folders with it; the run's own score is
// named by the caller. A folder already gone is gone.
TEST_F(StoppedRunFolderTest, WhatTheRunMadeGoesWithItsFolders)
{
    putRun();
    EXPECT_TRUE(StoppedRunFolder::remove(path(QStringLiteral("run")),
                                         {QStringLiteral("Song.musicxml")}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("run"))));
    EXPECT_TRUE(StoppedRunFolder::remove(path(QStringLiteral("run"))));
}

// A file the user put there keeps its folder and the folders above it;
// what the run made goes around it. A link the run's name holds goes as a
// link, and a linked folder is never entered.
TEST_F(StoppedRunFolderTest, AnythingElseKeepsItsFolderWhereItIs)
{
    const struct {
        const char *what;
        const char *userFile;
        const char *keptFolder;
    } rows[] = {
        {"a file in the run's folder", "run/notes.txt", "run"},
        {"a file in a track's folder", "run/track2_Alto/take-mine.wav", "run/track2_Alto"},
        {"a hidden file", "run/.mine", "run"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(path(QStringLiteral("run"))).removeRecursively();
        putRun();
        put(QString::fromUtf8(row.userFile), "mine");
        EXPECT_FALSE(StoppedRunFolder::remove(path(QStringLiteral("run")),
                                              {QStringLiteral("Song.musicxml")}));
        EXPECT_TRUE(QFile::exists(path(QString::fromUtf8(row.userFile))));
        const QStringList left =
            QDir(path(QString::fromUtf8(row.keptFolder)))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, QStringList{QFileInfo(QString::fromUtf8(row.userFile)).fileName()});
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("run/mix.wav"))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("run/track1_Lead"))));
    }

    QDir(path(QStringLiteral("run"))).removeRecursively();
    put(QStringLiteral("elsewhere/output.wav"), "the user's take");
    put(QStringLiteral("run/track1_Lead/full.lab"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere/output.wav")),
                            path(QStringLiteral("run/track1_Lead/output.wav"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("run/linked"))));
    EXPECT_FALSE(StoppedRunFolder::remove(path(QStringLiteral("run"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("run/track1_Lead"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("run/linked"))).isSymLink());
    QFile take(path(QStringLiteral("elsewhere/output.wav")));
    ASSERT_TRUE(take.open(QIODevice::ReadOnly));
    EXPECT_EQ(take.readAll(), QByteArray("the user's take"));
}

} // namespace
} // namespace orvel
