// Every .ust of the shared corpus: real UTAU projects in Shift_JIS and
// UTF-8, converter output and hand-made test files of other tools.
#include "import/ust/ust_parser.h"

#include "model/ticks.h"
#include "ust_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// One expected result per corpus file. A row with notes 0 is compared only with the noNotes error,
// so its title, tempo and notice values are never looked at.
struct CorpusUST {
    const char *file;
    qsizetype notes; // 0: the file holds no note and is refused
    const char *title;
    double firstTempo;
    QStringList noticeKeys; // in the order the import made them
};

// True as soon as one character lies between U+3041 (small ぁ) and U+30FA (ヺ), which spans hiragana
// and katakana. The long vowel mark ー is U+30FC and falls outside, so a lyric of only "ー" does not
// count. An empty lyric gives false.
bool holdsKana(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x30FA; });
}

TEST(USTCorpusTest, EveryCorpusFileImports)
{
    // The macro must be a string literal, since it is joined to "/ust" at compile time. Without
    // the folder the test is skipped rather than failed.
    const QString folder = QStringLiteral(ORVEL_SHARED_CORPUS "/ust");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "shared corpus not present";

    // The counts are of imported notes, not of sections, so rests and joined links are not in
    // them. A title like 新規プロジェクト can only come from inside the file, as the name passed to the
    // parser is the file's own base name.
    const CorpusUST files[] = {
        {"gotau_EmptyOptionalValues.ust", 1, "EmptyOptionalValues", 120, {}},
        {"gotau_Full.ust", 1, "Full", 120, {"synthParameters"}},
        {"gotau_OpenUtau_ShiftJIS.ust", 1, "gotau_OpenUtau_ShiftJIS", 120, {"synthParameters"}},
        {"gotau_OpenUtau_UTF-8.ust", 1, "gotau_OpenUtau_UTF-8", 120, {"synthParameters"}},
        {"helloutau_test.ust", 59, "alumina_p", 92, {"synthParameters", "utauVCLinkedShort"}},
        {"kuresampler_test.ust", 14, "test", 128, {"synthParameters"}},
        {"mx2ust_01.ust", 202, "mx2ust_01", 152, {}},
        {"openutau__dummy.ust", 0, "", 0, {}},
        {"ritsu_akai_kutsu.ust",
         97,
         "ritsu_akai_kutsu",
         84,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_furusato.ust", 135, "ritsu_furusato", 80, {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_hotaruno_hikari.ust",
         112,
         "ritsu_hotaruno_hikari",
         72,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_kagome_kagome.ust",
         51,
         "ritsu_kagome_kagome",
         60,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_random_1.ust",
         1605,
         "ritsu_random_1",
         120,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_sakura_sakura.ust",
         100,
         "ritsu_sakura_sakura",
         90,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ritsu_tetsudou_shouka.ust",
         144,
         "ritsu_tetsudou_shouka",
         114,
         {"synthParameters", "utauSuffixRemoved"}},
        {"tsuru_testustCV.ust", 7, "新規プロジェクト", 120, {"synthParameters"}},
        {"tsuru_testustVCV.ust", 7, "新規プロジェクト", 120, {"synthParameters"}},
        {"ufts_breath.ust", 3, "新規プロジェクト", 120, {"synthParameters"}},
        {"ufts_generated_utau.ust", 8, "ufts_generated_utau", 120, {}},
        {"ufts_tsukuyomi_vcv.ust",
         8,
         "新規プロジェクト",
         120,
         {"synthParameters", "utauSuffixRemoved"}},
        {"ufts_utau.ust", 8, "新規プロジェクト", 120, {}},
    };

    // Collects the names from the table for the reverse check after the loop, which looks for
    // files the table does not know.
    QStringList listed;
    for (const CorpusUST &c : files) {
        listed.append(QString::fromLatin1(c.file));
        QFile file(folder + u'/' + QString::fromLatin1(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        // completeBaseName() cuts only the last suffix: "mx2ust_01.ust" is passed as "mx2ust_01",
        // the title expected for that row.
        const USTImportResult result =
            USTParser().parse(file.readAll(), QFileInfo(file).completeBaseName());
        if (c.notes == 0) {
            // Only a rest: refused with the reader's own message.
            EXPECT_EQ(result.error, USTParser::ParseError::noNotes) << c.file;
            // A refused file has no document, so the checks below, which dereference it, must be
            // left out.
            continue;
        }
        // Fatal on purpose, because the document is dereferenced next. A failure here also ends
        // the run for the files after it.
        ASSERT_TRUE(result.ok()) << c.file;
        const MusicDocument &song = *result.document;
        const NoteList &notes = song.tracks.first().notes;
        EXPECT_EQ(notes.size(), c.notes) << c.file;
        EXPECT_EQ(song.title, QString::fromUtf8(c.title)) << c.file;
        ASSERT_FALSE(song.tempoMap.isEmpty()) << c.file;
        // The map has to begin at tick 0, so that no note stands before the first tempo.
        EXPECT_EQ(song.tempoMap.first().tick, 0) << c.file;
        EXPECT_EQ(song.tempoMap.first().bpm, c.firstTempo) << c.file;
        for (const TempoEvent &tempo : song.tempoMap) {
            EXPECT_GE(tempo.bpm, 1.0) << c.file;
            EXPECT_LE(tempo.bpm, 1000.0) << c.file;
            EXPECT_LE(tempo.tick, tickCeiling) << c.file;
        }
        EXPECT_EQ(test::noticeKeys(song), c.noticeKeys) << c.file;

        bool anyKana = false;
        for (const NoteEvent &n : notes) {
            // U+FFFD is what a decoder puts in place of bytes it cannot read, so one in a lyric
            // shows the wrong encoding was chosen.
            EXPECT_FALSE(n.lyric.contains(QChar::ReplacementCharacter)) << c.file;
            anyKana = anyKana || holdsKana(n.lyric);
        }
        // The test files of other tools sing romaji or ASCII placeholders;
        // every real project sings kana, and mojibake would show none.
        if (!QByteArray(c.file).startsWith("gotau_") &&
            QByteArray(c.file) != "helloutau_test.ust") {
            // One kana anywhere in the song is enough, so single romaji or symbol lyrics do not
            // fail a real project.
            EXPECT_TRUE(anyKana) << c.file;
        }
    }

    // A file added to the corpus is listed here with its count.
    const QStringList present = QDir(folder).entryList({QStringLiteral("*.ust")}, QDir::Files);
    // Not fatal, so one run names every file that still lacks a row.
    for (const QString &name : present)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not listed";
}

} // namespace
} // namespace orvel
