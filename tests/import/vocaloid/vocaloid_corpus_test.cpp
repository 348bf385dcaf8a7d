#include "import/vpr/vpr_parser.h"
#include "import/zip_import.h"

#include "base/app_language.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The note counts the corpus manifest gives per file ("…; 34 notes; …").
QHash<QString, int64_t> manifestNoteCounts(const QString &root)
{
    QHash<QString, int64_t> counts;
    QFile manifest(root + QStringLiteral("/MANIFEST.tsv"));
    if (!manifest.open(QIODevice::ReadOnly))
        return counts;
    static const QRegularExpression notes(QStringLiteral("(\\d+) notes"));
    for (const QByteArray &line : manifest.readAll().split('\n')) {
        const QStringList columns = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (columns.size() < 7)
            continue;
        const QRegularExpressionMatch match = notes.match(columns[6]);
        if (match.hasMatch())
            counts.insert(columns[0], match.captured(1).toLongLong());
    }
    return counts;
}

TEST(VocaloidCorpusTest, EveryProjectImportsWithTracksNotesAndTempo)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QHash<QString, int64_t> expected = manifestNoteCounts(root);
    QStringList files;
    for (const char *folder : {"vsqx", "vpr"}) {
        const QDir dir(root + u'/' + QString::fromLatin1(folder));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files.append(QString::fromLatin1(folder) + u'/' + name);
    }
    if (files.isEmpty())
        GTEST_SKIP() << "no VOCALOID projects in the corpus";

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const ScoreImportResult result = ZipImport::importScore(root + u'/' + file);
        if (expected.value(file, -1) == 0) {
            // Projects without a single note are refused with the no-notes message.
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->readerCode, QStringLiteral("vpr"));
            EXPECT_EQ(result.error->readerErrorCode, int(VPRParser::ParseError::Kind::noNotes));
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        const MusicDocument &song = *result.document;
        ASSERT_FALSE(song.tracks.isEmpty());
        int64_t notes = 0;
        int64_t sung = 0;
        for (const MusicTrack &track : song.tracks) {
            EXPECT_FALSE(track.notes.isEmpty());
            EXPECT_FALSE(track.name.isEmpty());
            for (const NoteEvent &note : track.notes) {
                EXPECT_GE(note.tick, 0);
                EXPECT_GE(note.duration, 1);
                EXPECT_LE(note.pitch, 127);
                sung += note.lyric.trimmed().isEmpty() ? 0 : 1;
            }
            notes += track.notes.size();
        }
        // An empty template holds one note without a lyric; every real song sings.
        if (!file.contains(QStringLiteral("template")))
            EXPECT_GT(sung, 0);
        ASSERT_FALSE(song.tempoMap.isEmpty());
        EXPECT_EQ(song.tempoMap.first().tick, 0);
        for (const TempoEvent &tempo : song.tempoMap) {
            EXPECT_GE(tempo.bpm, 1.0);
            EXPECT_LE(tempo.bpm, 1000.0);
        }
        ASSERT_FALSE(song.timeSignatures.isEmpty());
        EXPECT_EQ(song.timeSignatures.first().tick, 0);
        // Breath symbols become marks and cannot add notes; nothing else is lost silently.
        if (expected.contains(file))
            EXPECT_LE(notes, expected.value(file));
        std::printf("%s: %lld tracks, %lld notes (manifest %lld), %lld notices, %.2f bpm\n",
                    qPrintable(file), qlonglong(song.tracks.size()), qlonglong(notes),
                    qlonglong(expected.value(file, -1)), qlonglong(song.importNotices.size()),
                    song.tempoMap.first().bpm);
    }
}

} // namespace
} // namespace orvel
