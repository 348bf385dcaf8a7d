// Every reader's songs pass the track limit on the way in: a song of exactly
// that many tracks opens, one more is refused with the limit's own message.
// A song file of the program's own is refused without sending the user to
// the program that made it: that program is this one.
#include "import/import_limit.h"
#include "import/midi/smf_builder.h"
#include "import/svp/svp_fixture.h"
#include "import/tssln/tssln_test_writer.h"
#include "import/zip_import.h"
#include "import/zip_test_writer.h"

#include "base/app_language.h"
#include "model/song_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

// One note in each of `tracks` tracks, in each format.
QByteArray songFile(int tracks)
{
    MusicDocument song;
    // The builders must give exactly the number of tracks asked for, so the list is emptied first;
    // a track already present in a new document would shift the count by one at the limit.
    song.tracks.clear();
    for (int i = 0; i < tracks; ++i) {
        MusicTrack track;
        track.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら"))};
        song.tracks.append(track);
    }
    return SongFile::write(song).bytes;
}

QByteArray midiFile(int tracks)
{
    QList<test::SmfTrack> list;
    for (int i = 0; i < tracks; ++i)
        list.append(test::SmfTrack().note(0, 480, 60));
    return test::smfFile(1, list);
}

QByteArray musicXML(int tracks)
{
    QByteArray partList;
    QByteArray parts;
    for (int i = 0; i < tracks; ++i) {
        // The same id goes into the score-part and the part, because MusicXML pairs the two by it.
        // The index keeps ids distinct, P0, P1 and so on, so n parts stay n separate tracks.
        const QByteArray id = "P" + QByteArray::number(i);
        partList += "<score-part id=\"" + id + "\"><part-name>V</part-name></score-part>";
        // With divisions at 1 a quarter note is one unit, so a duration of 4 is a whole note
        // filling one 4/4 measure.
        parts += "<part id=\"" + id + "\"><measure number=\"1\"><attributes><divisions>1"
                 "</divisions></attributes><note><pitch><step>C</step><octave>4</octave></pitch>"
                 "<duration>4</duration><lyric><text>ら</text></lyric></note></measure></part>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.1\"><part-list>" +
           partList + "</part-list>" + parts + "</score-partwise>";
}

QByteArray svpFile(int tracks)
{
    QJsonArray list;
    for (int i = 0; i < tracks; ++i)
        list.append(testing::svpTrack(QJsonArray{testing::svpNote(0, 480, QStringLiteral("ら"))}));
    return testing::svpProject(list);
}

QByteArray ustxFile(int tracks)
{
    QByteArray text = "name: song\nresolution: 480\nvoice_parts:\n";
    // Each voice part names its own track_no, from 0 to tracks - 1, so the parts lie on different
    // tracks. No separate track list is written here; the test of mostly empty tracks puts one in
    // front.
    for (int i = 0; i < tracks; ++i)
        text += "- name: part\n  track_no: " + QByteArray::number(i) +
                "\n  position: 0\n  notes:\n  - position: 0\n    duration: 480\n    tone: 60\n"
                "    lyric: ら\n";
    return text;
}

QByteArray vsqxFile(int tracks)
{
    QByteArray list;
    for (int i = 0; i < tracks; ++i)
        list += "<vsTrack><tNo>" + QByteArray::number(i) +
                "</tNo><name>V</name><vsPart><t>0</t><playTime>0</playTime><note><t>0</t>"
                "<dur>480</dur><n>60</n><v>64</v><y><![CDATA[ら]]></y></note></vsPart></vsTrack>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<vsq4 xmlns=\"http://www.yamaha.co.jp/vocaloid/schema/vsq4/\"><masterTrack>"
           "<resolution>480</resolution><preMeasure>0</preMeasure></masterTrack>" +
           list + "</vsq4>";
}

QByteArray vprFile(int tracks)
{
    QJsonArray list;
    for (int i = 0; i < tracks; ++i) {
        const QJsonObject note{{"lyric", "ら"}, {"pos", 0}, {"duration", 480}, {"number", 60}};
        const QJsonObject part{{"pos", 0}, {"notes", QJsonArray{note}}};
        list.append(QJsonObject{{"name", "Vo"}, {"parts", QJsonArray{part}}});
    }
    testing::ZipTestArchive archive;
    // The sequence is a JSON member inside a zip archive, so this format's track count can be
    // known only after the archive has been opened.
    archive.members = {{"Project/sequence.json",
                        QJsonDocument(QJsonObject{{"tracks", list}}).toJson(QJsonDocument::Compact)}};
    return testing::buildZip(archive);
}

QByteArray ppsfFile(int tracks)
{
    QJsonArray list;
    for (int i = 0; i < tracks; ++i) {
        const QJsonObject event{{"pos", 0}, {"length", 480}, {"note_number", 60}, {"lyric", "ら"}};
        list.append(QJsonObject{{"events", QJsonArray{event}}});
    }
    // The track list sits two objects deep, ppsf then project, inside the JSON member of a zip
    // archive.
    const QJsonObject project{{"dvl_track", list}};
    testing::ZipTestArchive archive;
    archive.members = {
        {"ppsf.json",
         QJsonDocument(QJsonObject{{"ppsf", QJsonObject{{"project", project}}}}).toJson()}};
    return testing::buildZip(archive);
}

QByteArray ccsFile(int tracks)
{
    QByteArray units;
    QByteArray groups;
    for (int i = 0; i < tracks; ++i) {
        // A unit points to its group through this id, and the group list repeats it, so each track
        // gets a unit and a group of its own instead of sharing one.
        const QByteArray id = "g" + QByteArray::number(i);
        units += "<Unit Category=\"SingerSong\" Group=\"" + id +
                 "\"><Song Version=\"1.02\"><Score><Note Clock=\"3840\" PitchStep=\"0\" "
                 "PitchOctave=\"4\" Duration=\"960\" Lyric=\"ら\"/></Score></Song></Unit>";
        groups += "<Group Id=\"" + id + "\" Name=\"V\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Scenario><Sequence><Scene><Units>" + units +
           "</Units><Groups>" + groups + "</Groups></Scene></Sequence></Scenario>";
}

QByteArray tsslnFile(int tracks)
{
    // The tracks carry identical singing data, so the state tree is serialised once and the same
    // bytes are reused for each one.
    const QByteArray state =
        testing::tsslnTree(testing::tsslnState({{testing::tsslnNote(0, 960, 0, 4, "ら")}}));
    std::vector<TSSLNNode> list;
    for (int i = 0; i < tracks; ++i)
        list.push_back(testing::tsslnTrack(state, QStringLiteral("V")));
    return testing::tsslnProject(list);
}

QByteArray zipOfMidi(int tracks)
{
    testing::ZipTestArchive archive;
    // The archive holds a single MIDI file, so the tracks that reach the limit are those of the
    // inner song, and the refusal has to come back out through the zip road.
    archive.members = {{"song.mid", midiFile(tracks)}};
    return testing::buildZip(archive);
}

// The file name does double duty: its extension decides which reader gets the bytes, and it labels
// failures in the trace. The build function takes the number of tracks to write.
struct Case {
    const char *fileName;
    std::function<QByteArray(int)> build;
};

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. A new format added here is picked up by both tests that loop over it.
const QList<Case> &everyFormat()
{
    static const QList<Case> cases = {
        {"song.rkproj", songFile}, {"song.mid", midiFile},   {"song.musicxml", musicXML},
        {"song.svp", svpFile},     {"song.ustx", ustxFile},  {"song.vsqx", vsqxFile},
        {"song.vpr", vprFile},     {"song.ppsf", ppsfFile},  {"song.ccs", ccsFile},
        {"song.tssln", tsslnFile}, {"songs.zip", zipOfMidi},
    };
    return cases;
}

TEST(TrackLimitTest, EveryReaderRefusesASongOverTheTrackLimit)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QList<Case> &cases = everyFormat();
    const int limit = int(ImportLimit::maxTracks);
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        // Writes a song of the given size to the case's path and imports it from there. The second
        // call overwrites the first file, so one path serves both sizes.
        auto open = [&](int tracks) {
            QFile file(path);
            // ASSERT macros return void and would not compile in a lambda that returns a result,
            // hence EXPECT here.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.build(tracks));
            // QFile buffers what is written, so the file is closed before the importer opens the
            // same path; otherwise it could read a shortened song.
            file.close();
            return ZipImport::importScore(path);
        };

        const ScoreImportResult atLimit = open(limit);
        // The streamed text is evaluated only when the assertion fails, so the error is read only
        // when there is one. A failure also ends the test before the document below is used.
        ASSERT_TRUE(atLimit.ok()) << atLimit.error->localizedDescription().toStdString();
        // Opening is not enough: the count shows that no track was merged or dropped on the way
        // in.
        EXPECT_EQ(atLimit.document->tracks.size(), limit);

        const ScoreImportResult over = open(limit + 1);
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(over.error->kind, ScoreImportError::Kind::TooManyTracks);
        // Only the program's own song file gets the short text. The zip case takes the other
        // branch, so the advice to export again is expected for a song inside an archive too.
        if (QByteArrayView(c.fileName).endsWith(".rkproj"))
            EXPECT_EQ(over.error->localizedDescription(),
                      QStringLiteral("この曲のファイルはトラックの数が多すぎるため（1000 トラックを越えています）、"
                                     "開けませんでした。"));
        else
            EXPECT_EQ(over.error->localizedDescription(),
                      QStringLiteral("このファイルはトラックの数が多すぎるため（1000 トラックを越えています）、"
                                     "開きませんでした。元のソフトでトラックを減らすか、曲をいくつかに"
                                     "分けて書き出してから開いてください。"));
    }

    // The song file's own refusal is translated like the rest.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(ScoreImportError::songFileTooManyTracks().localizedDescription(),
              QStringLiteral("This song file has too many tracks (more than 1000), so it could not be opened."));
    // The language is shared by the whole process, so it is put back for tests that run later and
    // compare Japanese text.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

// Bytes read already (the fuzz harnesses' road) meet the same limit, with
// the same refusal.
TEST(TrackLimitTest, BytesReadAlreadyMeetTheSameLimit)
{
    const int limit = int(ImportLimit::maxTracks);
    for (const Case &c : everyFormat()) {
        SCOPED_TRACE(c.fileName);
        const QString extension = ZipImport::lowerCaseExtension(QString::fromLatin1(c.fileName));
        // The route is looked up by extension, as the reader choice is, so a format that changes
        // its way of input moves in or out of this test by itself.
        if (scoreReaderRoute(extension).input == ScoreReaderRoute::Input::Path)
            continue; // a reader that opens its file itself
        // Fills the reader input by hand instead of going through a file on disk. The extension
        // has to be the lower-case one worked out above.
        const auto open = [&](int tracks) {
            ScoreReaderInput input;
            input.fileName = QString::fromLatin1(c.fileName);
            input.baseName = ZipImport::baseName(input.fileName);
            input.extension = extension;
            input.bytes = c.build(tracks);
            return ZipImport::importInput(std::move(input));
        };
        const ScoreImportResult atLimit = open(limit);
        ASSERT_TRUE(atLimit.ok()) << atLimit.error->localizedDescription().toStdString();
        EXPECT_EQ(atLimit.document->tracks.size(), limit);
        const ScoreImportResult over = open(limit + 1);
        ASSERT_FALSE(over.ok());
        // The kind is enough here; the wording is compared in the test that goes through files.
        EXPECT_EQ(over.error->kind, ScoreImportError::Kind::TooManyTracks);
    }
}

// A file whose track list is longer than the limit is refused with the
// limit's message even when only one of its tracks carries notes.
TEST(TrackLimitTest, AListOfMostlyEmptyTracksIsRefusedByItsLength)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const int limit = int(ImportLimit::maxTracks);
    QJsonArray svpTracks{
        testing::svpTrack(QJsonArray{testing::svpNote(0, 480, QStringLiteral("ら"))})};
    // One sung track plus as many empty objects as the limit makes limit + 1 entries, so with a
    // limit of 1000 the list is 1001 long but has one note in all.
    for (int i = 0; i < limit; ++i)
        svpTracks.append(QJsonObject());
    // The ustx case puts a list of limit + 1 blank entries before a song with one part. The vsqx
    // case slips limit empty tracks in before the closing tag, after the sung one, which again
    // makes limit + 1.
    const struct {
        const char *fileName;
        QByteArray bytes;
    } cases[] = {
        {"song.svp", testing::svpProject(svpTracks)},
        {"song.ustx", "tracks:\n" + QByteArray("-\n").repeated(limit + 1) + ustxFile(1)},
        {"song.vsqx",
         vsqxFile(1).replace("</vsq4>", QByteArray("<vsTrack/>").repeated(limit) + "</vsq4>")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const ScoreImportResult result = ZipImport::importScore(path);
        // A reader that counted only tracks with notes would find one track in each of these files
        // and open it.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->kind, ScoreImportError::Kind::TooManyTracks);
        EXPECT_EQ(result.error->localizedDescription(),
                  QStringLiteral(
                      "このファイルはトラックの数が多すぎるため（1000 トラックを越えています）、"
                      "開きませんでした。元のソフトでトラックを減らすか、曲をいくつかに"
                      "分けて書き出してから開いてください。"));
    }
}

} // namespace
} // namespace orvel
