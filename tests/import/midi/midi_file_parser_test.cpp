/*
 * Runs MIDI files through the full import entry, ZipImport::importScore, and checks what reaches
 * the user: tracks, lyrics, tempos, notices, error codes and the buttons that notices offer. One
 * group of tests writes hand-built files to a temporary folder and opens them from there. Another
 * reads a shared corpus from disk, with one parameterised test for each row of a table, and skips
 * itself when the folder is absent. A last test keeps table and folder in step, so a new corpus
 * file needs a row.
 */
#include "import/midi/midi_file_parser.h"

#include "base/app_language.h"
#include "import/midi/smf_builder.h"
#include "import/zip_import.h"
#include "validation/import_notice_issues.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::smfFile;
using test::SmfTrack;

// Opens the bytes through the import entry, as a user would, so the notices
// come back sealed.
class MIDIFileParserTest : public ::testing::Test {
  protected:
    // The file name is part of the input: a song without a name of its own takes its title from
    // it, as haru.mid does below.
    MusicDocument imported(const QByteArray &bytes, const QString &fileName)
    {
        const QString path = m_folder.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // QFile buffers its writes, so the file has to be closed before the import, or the
        // importer could read it incomplete.
        file.close();
        const ScoreImportResult result = ZipImport::importScore(path);
        EXPECT_TRUE(result.ok()) << (result.error
                                         ? result.error->localizedDescription().toStdString()
                                         : "");
        return result.document.value_or(MusicDocument{});
    }

    // GoogleTest makes a new fixture for each test, and the folder is deleted with it, so files do
    // not leak from one test into another.
    QTemporaryDir m_folder;
};

// Notes without a lyric add an empty string, so the list is as long as the track and its positions
// match the notes.
QStringList lyricsOf(const MusicTrack &track)
{
    QStringList lyrics;
    for (const NoteEvent &note : track.notes)
        lyrics.append(note.lyric);
    return lyrics;
}

QStringList noticeKeys(const MusicDocument &document)
{
    QStringList keys;
    for (const ImportNotice &notice : document.importNotices)
        keys.append(notice.kind.key);
    return keys;
}

QString localized(const char *key)
{
    return AppLanguage::shared().localized(QString::fromUtf8(key));
}

// Connects issues to notices by noticeID and gathers the button labels of those whose notice has
// the key. Labels follow the order of the notices, and a key that does not occur gives an empty
// list.
QStringList suggestionTitles(const MusicDocument &document, const QString &key)
{
    QStringList titles;
    const QList<ValidationIssue> issues = ImportNoticeIssues::importNoticeIssues(document);
    for (qsizetype i = 0; i < document.importNotices.size(); ++i) {
        if (document.importNotices[i].kind.key != key)
            continue;
        for (const ValidationIssue &issue : issues) {
            if (issue.noticeID != document.importNotices[i].id)
                continue;
            for (const ValidationIssue::Suggestion &suggestion : issue.suggestions)
                titles.append(suggestion.label);
        }
    }
    return titles;
}

// A karaoke file: text events with "\" and "/" marks, an "@K" header, a
// title, a melody and a drum track.
TEST_F(MIDIFileParserTest, AKaraokeFileSingsItsTextEvents)
{
    SmfTrack conductor =
        SmfTrack().name(QStringLiteral("Sakura")).tempo(0, 600'000).timeSignature(0, 3, 2);
    SmfTrack words;
    words.text(0, QStringLiteral("@KMIDI KARAOKE FILE")).text(0, QStringLiteral("@TSakura"));
    // The first and third syllables carry line marks, a backslash in front and a slash behind,
    // which must not show up in the lyrics. The doubled backslash is C++ escaping for a single
    // one.
    const char *syllables[] = {"\\さ", "く", "ら/", "さ", "く", "ら"};
    SmfTrack melody;
    for (int i = 0; i < 6; ++i) {
        words.text(i * 480, QString::fromUtf8(syllables[i]));
        // The words and the melody sit in different chunks and meet only through equal ticks, at
        // multiples of 480.
        melody.note(i * 480, 480, 69 + (i % 3));
    }
    melody.note(2880, 480, 72); // a melisma on the last syllable
    const SmfTrack drums = SmfTrack().note(0, 120, 36, 9).note(480, 120, 38, 9);
    const MusicDocument document =
        imported(smfFile(1, {conductor, words, melody, drums}), QStringLiteral("sakura.kar"));

    EXPECT_EQ(document.title, QStringLiteral("Sakura"));
    ASSERT_EQ(document.tracks.size(), 3);
    // The sung track comes out first in the document, but its name still gives its place in the
    // file, where the melody is the third chunk.
    EXPECT_EQ(document.tracks[0].name, QStringLiteral("Track 3"));
    EXPECT_EQ(lyricsOf(document.tracks[0]),
              (QStringList{QStringLiteral("さ"), QStringLiteral("く"), QStringLiteral("ら"),
                           QStringLiteral("さ"), QStringLiteral("く"), QStringLiteral("ら"),
                           QStringLiteral("ー")}));
    EXPECT_FALSE(document.tracks[0].isMuted);
    EXPECT_TRUE(document.tracks[2].isMuted); // the drums follow, muted
    ASSERT_EQ(document.tempoMap.size(), 1);
    // 60,000,000 / 600,000 µs per quarter is 100 BPM.
    EXPECT_DOUBLE_EQ(document.tempoMap[0].bpm, 100.0);
    EXPECT_EQ(document.timeSignatures[0].numerator, 3);
    EXPECT_EQ(noticeKeys(document), (QStringList{QStringLiteral("karaokeTextLyrics"),
                                                 QStringLiteral("midiLyricsTrackChosen"),
                                                 QStringLiteral("midiMelisma")}));
    // Only the six sung syllables are counted; the two header texts beginning with "@" are not
    // lyrics.
    EXPECT_EQ(document.importNotices[0].count, 6);
    EXPECT_TRUE(document.importNotices[0].isSealed);
}

// One chunk with melody, bass and drums on their own channels, lyrics on the melody.
TEST_F(MIDIFileParserTest, AMultiChannelFormatZeroFileSplitsIntoParts)
{
    SmfTrack track;
    const char *syllables[] = {"は", "る", "の", "う", "た"};
    for (int i = 0; i < 5; ++i) {
        // Each melody note starts 10 ticks after its lyric, as in a played performance, so
        // matching lyrics to notes must allow some distance.
        track.note(i * 480 + 10, 480, 64 + i, 0).lyric(i * 480, QString::fromUtf8(syllables[i]));
        track.note(i * 480 + 240, 240, 40, 1);
        // The drums hit each lyric's tick exactly while the melody is 10 ticks late. Closeness
        // alone would give the words to the drums, so this also checks that the drum channel gets
        // none.
        track.note(i * 480, 120, 36, 9).note(i * 480 + 240, 120, 42, 9);
    }
    track.tempo(0, 500'000).tempo(1920, 400'000);
    const MusicDocument document = imported(smfFile(0, {track}), QStringLiteral("haru.mid"));

    EXPECT_EQ(document.title, QStringLiteral("haru"));
    ASSERT_EQ(document.tracks.size(), 3);
    EXPECT_EQ(document.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_EQ(lyricsOf(document.tracks[0]),
              (QStringList{QStringLiteral("は"), QStringLiteral("る"), QStringLiteral("の"),
                           QStringLiteral("う"), QStringLiteral("た")}));
    EXPECT_EQ(document.tracks[0].notes[0].tick, 10); // drawn by the lyric 10 ticks before
    EXPECT_EQ(document.tracks[1].name, QStringLiteral("Track 2"));
    EXPECT_EQ(document.tracks[2].name, QStringLiteral("Track 3"));
    // Five rounds of two hits each make the ten drum notes.
    EXPECT_EQ(document.tracks[2].notes.size(), 10);
    EXPECT_TRUE(document.tracks[1].isMuted && document.tracks[2].isMuted);
    ASSERT_EQ(document.tempoMap.size(), 2);
    // 60,000,000 / 400,000 is 150 BPM.
    EXPECT_DOUBLE_EQ(document.tempoMap[1].bpm, 150.0);
    // The only report: the melody note 1450–1930 is held across the tempo change at 1920.
    ASSERT_EQ(document.importNotices.size(), 1);
    EXPECT_EQ(document.importNotices[0].kind.key, QStringLiteral("tempoInsideNote"));
}

// Lyrics kept in a chunk of their own, as some notation programs write them.
TEST_F(MIDIFileParserTest, LyricsInANotelessChunkGoToTheirMelody)
{
    SmfTrack lyrics = SmfTrack().name(QStringLiteral("Words"));
    const char *syllables[] = {"ふ", "る", "さ", "と"};
    SmfTrack melody;
    SmfTrack piano;
    for (int i = 0; i < 4; ++i) {
        lyrics.lyric(i * 960, QString::fromUtf8(syllables[i]));
        // The melody starts on each lyric, at multiples of 960, whereas the piano pairs start 480
        // ticks later, halfway to the next one. The melody must win even though the piano chunk
        // comes first in the file.
        melody.note(i * 960, 960, 67 - i);
        piano.note(i * 960 + 480, 480, 48).note(i * 960 + 480, 480, 52);
    }
    const MusicDocument document =
        imported(smfFile(1, {SmfTrack().tempo(0, 500'000), lyrics, piano, melody}),
                 QStringLiteral("f.midi"));
    ASSERT_EQ(document.tracks.size(), 3);
    EXPECT_EQ(document.tracks[0].name, QStringLiteral("Track 4"));
    EXPECT_EQ(lyricsOf(document.tracks[0]),
              (QStringList{QStringLiteral("ふ"), QStringLiteral("る"), QStringLiteral("さ"),
                           QStringLiteral("と")}));
    EXPECT_EQ(document.tracks[1].name, QStringLiteral("Words")); // the emptied lyric chunk
    EXPECT_TRUE(document.tracks[2].isMuted);
    EXPECT_EQ(noticeKeys(document), QStringList{QStringLiteral("midiLyricsTrackChosen")});
    // The index is the position in the document, where the sung track is first. The place text
    // below uses the chunk number instead, which is 4.
    EXPECT_EQ(document.importNotices[0].trackIndex, std::optional<qsizetype>(0));
    EXPECT_EQ(document.importNotices[0].places[0].text, QStringLiteral("Track 4"));
}

// A file cut short with a corrupt chunk in the middle: what could be read
// opens, and the damage is reported.
TEST_F(MIDIFileParserTest, ADamagedFileOpensWithWhatCouldBeRead)
{
    // This note and its lyric come before the corrupt bytes, so they are the part of the chunk
    // that must survive.
    QByteArray data = SmfTrack().note(0, 480, 60).lyric(0, QStringLiteral("あ")).data(false);
    // A Standard MIDI File allows four bytes for a delta time. The fourth byte here still has its
    // top bit set and asks for a fifth, so nothing after this point in the chunk can be read with
    // certainty.
    data += QByteArray("\x81\x81\x81\x81\x01", 5); // a delta time five bytes long
    QByteArray file = test::header(1, 4, 480) + "MTrk";
    // A chunk length is four bytes, high byte first. The three zero bytes leave only the last one
    // for the size, so this way of writing it holds for data of fewer than 256 bytes.
    file += QByteArray("\0\0\0", 3) + char(data.size()) + data;
    file += SmfTrack().note(0, 480, 62).lyric(0, QStringLiteral("い")).note(480, 480, 64).chunk();
    QByteArray last = SmfTrack().note(0, 480, 48).note(480, 480, 50).chunk();
    // The length stated in the chunk now reaches past the end of the file, and the end of its last
    // note is affected, which is why midiMissingNoteOff is expected below.
    last.chop(7); // the file ends inside the last chunk
    file += last;

    const MusicDocument document = imported(file, QStringLiteral("broken.mid"));
    ASSERT_EQ(document.tracks.size(), 3);
    EXPECT_EQ(lyricsOf(document.tracks[0]), QStringList{QStringLiteral("あ")});
    // The middle chunk is intact and must be read in full in spite of the damage before it. Its
    // second note has no lyric and gets the continuation mark.
    EXPECT_EQ(lyricsOf(document.tracks[1]),
              (QStringList{QStringLiteral("い"), QStringLiteral("ー")}));
    const auto damage =
        std::find_if(document.importNotices.cbegin(), document.importNotices.cend(),
                     [](const ImportNotice &n) { return n.kind.key == u"midiFileDamaged"; });
    ASSERT_NE(damage, document.importNotices.cend());
    EXPECT_EQ(damage->count, 2); // the corrupt chunk and the cut end
    EXPECT_TRUE(noticeKeys(document).contains(QStringLiteral("midiMissingNoteOff")));
}

TEST_F(MIDIFileParserTest, ReaderErrorsReachTheCaller)
{
    const QString path = m_folder.filePath(QStringLiteral("stately.mid"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Format 2 holds independent sequences rather than the parts of one song, and the reader
    // refuses it.
    file.write(smfFile(2, {SmfTrack().note(0, 10, 60)}));
    file.close();
    const ScoreImportResult result = ZipImport::importScore(path);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->readerCode, QStringLiteral("midi"));
    // The reader's own error kind travels as a plain int, so it has meaning only together with the
    // readerCode that names the reader.
    EXPECT_EQ(result.error->readerErrorCode, int(MIDIParseError::Kind::unsupportedFormat));
    EXPECT_EQ(result.error->key, MIDIParseError{MIDIParseError::Kind::unsupportedFormat}.key());
}

// Buttons whose action list is empty are not offered: verse 2 on its own
// track, and discarding a pulled lyric that has nothing to restore.
TEST_F(MIDIFileParserTest, ButtonsWithoutActionsAreNotOffered)
{
    SmfTrack verses;
    // A lyric in the rest before the first note pulls it back; with no note
    // before it there is no lyric to give back on discarding.
    verses.note(200, 280, 62).lyric(0, QStringLiteral("こ"));
    const char *first[] = {"か", "き", "く", "け"};
    const char *second[] = {"は", "ひ", "ふ", "へ"};
    for (int i = 1; i <= 4; ++i) {
        verses.note(i * 480, 480, 60).lyric(i * 480, QString::fromUtf8(first[i - 1]));
        // Each of the four notes gets two lyrics on the same tick, and the second set is what is
        // reported as a second verse.
        verses.lyric(i * 480, QString::fromUtf8(second[i - 1]));
    }
    const MusicDocument document = imported(smfFile(0, {verses}), QStringLiteral("verses.mid"));
    // Exactly one label is expected, so an extra button without actions would fail the comparison
    // as surely as a missing one.
    EXPECT_EQ(suggestionTitles(document, QStringLiteral("secondVerse")),
              QStringList{localized("2番で読み直す")});
    EXPECT_EQ(suggestionTitles(document, QStringLiteral("midiLyricMovedNote")),
              QStringList{localized("このまま（後ろの音を歌詞の位置から歌う）")});
}

// Every MIDI file of the shared corpus with its track and note counts:
// well-formed files with their notes, damaged ones with the damage notice and
// what could be read, files that are not readable MIDI with the reader's
// error (tracks 0).
struct CorpusMIDI {
    const char *file;
    qsizetype tracks;
    int64_t notes;
    // When this is set the test checks only the error, and the two counts above are not looked at.
    std::optional<MIDIParseError::Kind> refused = std::nullopt;
    // Compared in both directions: a false here also demands that no damage notice appears.
    bool damaged = false;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter. Without it, a failure would show the struct's raw bytes instead of the file name.
void PrintTo(const CorpusMIDI &file, std::ostream *out)
{
    *out << file.file;
}

const QList<CorpusMIDI> &corpusMIDIFiles()
{
    using Kind = MIDIParseError::Kind;
    // A static inside the function is built on the first call, so the table is ready whenever
    // GoogleTest asks for the parameters, whatever the order of static initialisation. The listing
    // test reads the same table.
    static const QList<CorpusMIDI> files = {
        {"dwm_BeatlesForSAleALB.mid", 20, 66711},
        {"dwm_Kimbra_-_SettleDown.mid", 1, 1666},
        {"dwm_STEVENS.Wild_word_k.mid", 7, 4226},
        {"dwm_Stately_format2.mid", 0, 0, Kind::unsupportedFormat},
        {"dwm_ch_fant2.mid", 2, 1241},
        {"dwm_gouryella_division24576.mid", 0, 0, Kind::noNotes},
        {"dwm_tinh_em_con_mai.mid", 9, 3942},
        {"dwm_xavier_rudd_zero_tracks.mid", 0, 0, Kind::noNotes},
        {"fraigo_All_that_she_wants.kar", 26, 3728},
        {"fraigo_Dont_be_Cruel.kar", 9, 2830},
        {"fraigo_We_Are_The_Champions.kar", 22, 2255},
        {"jazz_test-2-tracks-type-0.mid", 2, 16},
        {"jazz_test-2-tracks-type-1.mid", 2, 16},
        {"jazz_test-2-tracks-type-2.mid", 0, 0, Kind::unsupportedFormat},
        {"jazz_test-c-major-scale.mid", 1, 8},
        {"jazz_test-corrupt-file-extra-byte.mid", 1, 8},
        {"jazz_test-corrupt-file-missing-byte.mid", 1, 8, std::nullopt, true},
        {"jazz_test-empty-file.mid", 0, 0, Kind::unexpectedEOF},
        {"jazz_test-empty.mid", 0, 0, Kind::noNotes},
        {"jazz_test-karaoke-kar.mid", 2, 29},
        {"jazz_test-multichannel-chords-0.mid", 1, 24},
        {"jazz_test-non-midi-track.mid", 1, 8},
        {"jazz_test-not-a-midi-file.mid", 0, 0, Kind::invalidHeader},
        {"jazz_test-rpn-00-00-pitch-bend-range.mid", 1, 5},
        {"jazz_test-running-status-metaevent.mid", 1, 8},
        {"jazz_test-running-status-sysex.mid", 1, 8},
        {"jazz_test-smpte-offset.mid", 1, 8},
        {"jazz_test-vlq-4-byte.mid", 1, 8},
        {"midly_Beethoven.rmi", 14, 10423},
        {"midly_PiDamaged.mid", 2, 8532, std::nullopt, true},
        {"midly_SysExTest.mid", 0, 0, Kind::noNotes},
        {"sf2rmidi_bachsb.rmi", 18, 17645},
        {"tonejs_230_bpm_multitrack.mid", 4, 3203},
        {"tonejs_bach_846.mid", 10, 1284},
        {"tonejs_bach_format0.mid", 1, 415},
        {"tonejs_concerto_for_orchestra_1.mid", 36, 19083},
        {"tonejs_pitchBendTest.mid", 1, 3},
        {"tonejs_symphony_7_2.mid", 12, 6077},
        {"ufts_standard.mid", 1, 8},
    };
    return files;
}

class MIDICorpusTest : public ::testing::TestWithParam<CorpusMIDI> {
  public:
    // ORVEL_SHARED_CORPUS has to expand to a string literal, because it is joined to "/midi" by
    // the compiler and not at run time.
    static QString root() { return QStringLiteral(ORVEL_SHARED_CORPUS "/midi"); }
};

TEST_P(MIDICorpusTest, ImportsWithItsTracksAndNotes)
{
    const CorpusMIDI &expected = GetParam();
    // Only the folder is looked for here, so a setup without the corpus skips while one that has
    // it must import each listed file as described.
    if (!QDir(root()).exists())
        GTEST_SKIP() << "shared corpus not present";
    const ScoreImportResult result =
        ZipImport::importScore(root() + u'/' + QString::fromLatin1(expected.file));
    if (expected.refused) {
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->readerCode, QStringLiteral("midi"));
        EXPECT_EQ(result.error->readerErrorCode, int(*expected.refused));
        // A refused file has no document to count, so the test is finished once the error matches.
        return;
    }
    ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
    int64_t notes = 0;
    // Notes are added up over the tracks, so a note that moves to another track goes unnoticed as
    // long as the number of tracks stays the same.
    for (const MusicTrack &track : result.document->tracks)
        notes += track.notes.size();
    EXPECT_EQ(result.document->tracks.size(), expected.tracks);
    EXPECT_EQ(notes, expected.notes);
    EXPECT_EQ(noticeKeys(*result.document).contains(QStringLiteral("midiFileDamaged")),
              expected.damaged);
}

INSTANTIATE_TEST_SUITE_P(SharedCorpus, MIDICorpusTest, ::testing::ValuesIn(corpusMIDIFiles()),
                         [](const ::testing::TestParamInfo<CorpusMIDI> &info) {
                             // GoogleTest wants test names made of letters, digits and
                             // underscores, so "jazz_test-empty.mid" becomes
                             // "jazz_test_empty_mid". Names must also be unique: two files that
                             // differ only in punctuation would clash.
                             QString name = QString::fromLatin1(info.param.file);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

// A file added to the corpus is listed above with its counts.
TEST(MIDICorpusListTest, EveryCorpusFileIsListed)
{
    const QDir folder(MIDICorpusTest::root());
    if (!folder.exists())
        GTEST_SKIP() << "shared corpus not present";
    QStringList listed;
    for (const CorpusMIDI &file : corpusMIDIFiles())
        listed.append(QString::fromLatin1(file.file));
    // Takes in only the folder itself and these three extensions, so files in subfolders or of
    // other types need no row.
    const QStringList present = folder.entryList(
        {QStringLiteral("*.mid"), QStringLiteral("*.kar"), QStringLiteral("*.rmi")}, QDir::Files);
    for (const QString &name : present)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not listed";
    // The loop has shown that each file present is listed. Equal counts then rule out the reverse,
    // a row whose file is gone or a row entered twice.
    EXPECT_EQ(present.size(), listed.size());
}

} // namespace
} // namespace orvel
