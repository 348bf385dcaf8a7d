/*
 * Feeds hand-built VSQ4-style XML to VSQXParser and checks the song, the notices or the refusal
 * that comes back. Small builders nest into one another, notes into a part, parts into a track,
 * tracks into a project, and tests patch the finished text where a builder cannot write the broken
 * value they need. The fixture then parses it: read() expects a song, failure() expects an error,
 * and placeTexts() pulls out the wording of one kind of notice. That wording is compared in
 * Japanese, so the language has to be set before anything is parsed.
 */
#include "import/vsqx/vsqx_parser.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "import/import_limit.h"
#include "import/shared_import_notice_kinds.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kinds = VocaloidNoticeKinds;
using Kind = VSQXParser::ParseError::Kind;

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A VSQ4-style project: the master track settings and the given tracks.
QString project(const QString &tracks, const QString &master = {}, int resolution = 480,
                int preMeasure = 0)
{
    // The numbers fill %1 and %2 one after the other, then the last arg() fills %3 and %4 in a
    // single pass, so a percent sign inside the master settings is not taken for a place to fill.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<vsq4 xmlns=\"http://www.yamaha.co.jp/vocaloid/schema/vsq4/\">"
                          "<masterTrack><resolution>%1</resolution><preMeasure>%2</preMeasure>%3"
                          "</masterTrack>%4</vsq4>")
        .arg(resolution)
        .arg(preMeasure)
        .arg(master, tracks);
}

// Takes its numbers as text so that a test can write values that are no number, such as "abc" or
// "60.4". The lyric sits in CDATA, and extra goes after it but still inside the note.
QString note(const QString &t, const QString &dur, const QString &n, const QString &y,
             const QString &extra = {})
{
    return QStringLiteral(
               "<note><t>%1</t><dur>%2</dur><n>%3</n><v>64</v><y><![CDATA[%4]]></y>%5</note>")
        .arg(t, dur, n, y, extra);
}

// Shorthand for readable notes; y is UTF-8, and the default pitch 60 is the one labelled C4.
QString note(int t, const char *y = "ら", int dur = 480, int n = 60)
{
    return note(QString::number(t), QString::number(dur), QString::number(n), QString::fromUtf8(y));
}

// Note positions count from the part's own t: a note at 480 in a part at 1920 lands on tick 2400.
// The playTime is fixed at 0, so a test about the part's end has to replace it in the text.
QString part(const QString &notes, int t = 0, const QString &extra = {})
{
    return QStringLiteral("<vsPart><t>%1</t><playTime>0</playTime>%2%3</vsPart>")
        .arg(t)
        .arg(extra, notes);
}

// The number is what a mixer unit's tNo refers to, so it matters only where a mixer is added.
QString track(const QString &parts, const QString &name = {}, int number = 0)
{
    return QStringLiteral("<vsTrack><tNo>%1</tNo><name>%2</name>%3</vsTrack>")
        .arg(number)
        .arg(name, parts);
}

// The value is normally in hundredths of a beat per minute: 14000 is 140.
QString tempo(const QString &t, const QString &v)
{
    return QStringLiteral("<tempo><t>%1</t><v>%2</v></tempo>").arg(t, v);
}

// A meter is placed by bar and not by tick, counted from the file's first bar, pre-measure
// included. The two figures are text so that "7.5" can be written.
QString timeSig(int bar, const QString &nu, const QString &de)
{
    return QStringLiteral("<timeSig><m>%1</m><nu>%2</nu><de>%3</de></timeSig>")
        .arg(bar)
        .arg(nu, de);
}

class VSQXParserTest : public ::testing::Test {
  protected:
    // The language belongs to a shared object that other tests can change, so it is set again
    // before each test.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // ADD_FAILURE does not stop the calling test: after a refusal it goes on with a default
    // document, and the checks that follow may fail as well.
    MusicDocument read(const QString &xml)
    {
        VSQXParser::Result result = VSQXParser::parse(utf8(xml), QStringLiteral("song"));
        if (auto *error = std::get_if<VSQXParser::ParseError>(&result)) {
            ADD_FAILURE() << error->localizedDescription().toStdString();
            return {};
        }
        return std::get<MusicDocument>(result);
    }

    // Copies the error out, since the result it sits in ends with this call. No value means that
    // the bytes were read as a song.
    std::optional<VSQXParser::ParseError> failure(const QByteArray &bytes)
    {
        VSQXParser::Result result = VSQXParser::parse(bytes, QStringLiteral("song"));
        if (auto *error = std::get_if<VSQXParser::ParseError>(&result))
            return *error;
        return std::nullopt;
    }

    // Looks a notice up by its key and returns the first match, or null. The pointer leads into
    // the song's own list, so the song must outlive it.
    static const ImportNotice *notice(const MusicDocument &song, const ImportNoticeKind &kind)
    {
        for (const ImportNotice &n : song.importNotices) {
            if (n.kind.key == kind.key)
                return &n;
        }
        return nullptr;
    }

    // A place without text gives an empty string, which keeps the count right. A missing notice
    // gives an empty list, so a test that must tell the two apart asks notice() instead. The texts
    // are copies, so the song may be a temporary.
    static QStringList placeTexts(const MusicDocument &song, const ImportNoticeKind &kind)
    {
        QStringList texts;
        if (const ImportNotice *n = notice(song, kind)) {
            for (const auto &place : n->places)
                texts.append(place.text.value_or(QString()));
        }
        return texts;
    }
};

TEST_F(VSQXParserTest, ReadsTracksNotesTempoAndMeter)
{
    const QString master = timeSig(0, QStringLiteral("3"), QStringLiteral("4")) +
                           tempo(QStringLiteral("0"), QStringLiteral("14000"));
    const MusicDocument song = read(project(
        track(part(note(0, "あ") + note(480, "い"), 1920), QStringLiteral(" Vocal ")), master));
    EXPECT_EQ(song.title, QStringLiteral("song"));
    ASSERT_EQ(song.tracks.size(), 1);
    EXPECT_EQ(song.tracks[0].name, QStringLiteral("Vocal"));
    ASSERT_EQ(song.tracks[0].notes.size(), 2);
    // The part starts at 1920 and its notes at 0 and 480, hence 1920 and 2400.
    EXPECT_EQ(song.tracks[0].notes[0].tick, 1920);
    EXPECT_EQ(song.tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(song.tracks[0].notes[1].tick, 2400);
    ASSERT_EQ(song.tempoMap.size(), 1);
    EXPECT_EQ(song.tempoMap[0].bpm, 140.0);
    ASSERT_EQ(song.timeSignatures.size(), 1);
    EXPECT_EQ(song.timeSignatures[0].numerator, 3);
    EXPECT_TRUE(song.importNotices.isEmpty());
}

TEST_F(VSQXParserTest, ResolutionScalesTicksAndRoundsHalvesAway)
{
    // A resolution of 960 is twice the song's 480, so ticks are halved: 1921 gives 960.5 and
    // becomes 961, and a length of 1 gives 0.5 and becomes 1. Rounded down, that note would have
    // no length left.
    const MusicDocument song = read(project(track(part(note(1921, "あ", 1))), {}, 960));
    ASSERT_EQ(song.tracks[0].notes.size(), 1);
    EXPECT_EQ(song.tracks[0].notes[0].tick, 961);
    EXPECT_EQ(song.tracks[0].notes[0].duration, 1);
}

TEST_F(VSQXParserTest, UnreadableSettingsAreReplacedAndReported)
{
    const QString body = track(part(note(0)));
    QString xml = project(body);
    xml.replace(QStringLiteral("<resolution>480</resolution>"),
                QStringLiteral("<resolution>0</resolution>"));
    xml.replace(QStringLiteral("<preMeasure>0</preMeasure>"),
                QStringLiteral("<preMeasure>-1</preMeasure>"));
    const MusicDocument song = read(xml);
    const ImportNotice *header = notice(song, Kinds::vocaloidHeaderReplaced());
    ASSERT_NE(header, nullptr);
    // Both settings share one notice, which counts the replaced values.
    EXPECT_EQ(header->count, 2);
    EXPECT_EQ(
        placeTexts(song, Kinds::vocaloidHeaderReplaced()),
        (QStringList{QStringLiteral("分解能 0 ⇒ 480"), QStringLiteral("前置きの小節 -1 ⇒ 0")}));

    // An empty resolution is shown as missing and falls back like the 0 above, while a pre-measure
    // of 1.5 is still a number and is rounded to 2.
    QString fractional = project(body);
    fractional.replace(QStringLiteral("<resolution>480</resolution>"),
                       QStringLiteral("<resolution></resolution>"));
    fractional.replace(QStringLiteral("<preMeasure>0</preMeasure>"),
                       QStringLiteral("<preMeasure>1.5</preMeasure>"));
    EXPECT_EQ(
        placeTexts(read(fractional), Kinds::vocaloidHeaderReplaced()),
        (QStringList{QStringLiteral("分解能 なし ⇒ 480"), QStringLiteral("前置きの小節 1.5 ⇒ 2")}));
}

TEST_F(VSQXParserTest, PreMeasureNotesStartTheSongEarlierOrAreDropped)
{
    // Pre-measure 10: the song starts at 19,200; eight bars before is 3,840.
    const MusicDocument song = read(
        project(track(part(note(1920, "遠") + note(5760, "近") + note(19200, "頭"))), {}, 480, 10));
    // The first note lies 17,280 ticks, nine 4/4 bars, before the start and is dropped for being
    // more than eight bars away. The second lies seven bars before, so it is kept and becomes the
    // new head; the remaining note moves back by the same 5,760 and lands on 13,440.
    const NoteList &notes = song.tracks[0].notes;
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].tick, 0); // head bar 3 starts at 5,760
    EXPECT_EQ(notes[1].tick, 19200 - 5760);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesBeforeStart()),
              QStringList{QStringLiteral("近")});
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesFarBefore()),
              QStringList{QStringLiteral("遠：曲の頭より約 9 小節前")});

    // Pre-measure 1 and a note in it: the song starts at bar 0, nothing moves.
    const MusicDocument early = read(project(track(part(note(0) + note(1920))), {}, 480, 1));
    EXPECT_EQ(early.tracks[0].notes[0].tick, 0);
    EXPECT_EQ(early.tracks[0].notes[1].tick, 1920);

    // A part before the file's first bar moves every note a whole bar later.
    const MusicDocument negative = read(project(track(part(note(0), -100))));
    // From -100, one 4/4 bar of 1,920 ticks leads to 1,820: the note leaves the negative range and
    // keeps its place within the bar.
    EXPECT_EQ(negative.tracks[0].notes[0].tick, 1820);
}

TEST_F(VSQXParserTest, TimeSignaturesAtOrBeforeTheStartKeepTheLast)
{
    // Bar 0 in 3/4 takes 1,440 ticks and bar 1 in 4/4 takes 1,920, so with a pre-measure of 2 the
    // song starts at 3,360. The first two meters both fall before that point and the later one,
    // 4/4, holds at tick 0. Bar 3 starts another 1,920 ticks on, at 5,280.
    const QString master = timeSig(0, QStringLiteral("3"), QStringLiteral("4")) +
                           timeSig(1, QStringLiteral("4"), QStringLiteral("4")) +
                           timeSig(3, QStringLiteral("7.5"), QStringLiteral("4"));
    const MusicDocument song = read(project(track(part(note(3360))), master, 480, 2));
    ASSERT_EQ(song.timeSignatures.size(), 2);
    EXPECT_EQ(song.timeSignatures[0].tick, 0);
    EXPECT_EQ(song.timeSignatures[0].numerator, 4);
    EXPECT_EQ(song.timeSignatures[1].tick, 1920); // bar 3 starts at 5,280
    EXPECT_EQ(placeTexts(song, ImportNoticeKind::meterClamped()).size(), 1);
    EXPECT_TRUE(
        placeTexts(song, ImportNoticeKind::meterClamped())[0].contains(QStringLiteral("7.5/4")));
}

TEST_F(VSQXParserTest, TemposAreReadAsHundredthsHeldInRangeAndReported)
{
    // Small values are taken as beats per minute as they stand, so "120" and "12000" both give
    // 120. A positive tempo outside the range is moved to the nearer limit, 0.5 to 1 and 1500 to
    // 1000, but 0 and unreadable text give 120 instead. "1e400" is too large for a double and
    // counts as unreadable.
    const struct {
        const char *value;
        double bpm;
        const char *place; // nullptr: no notice
    } cases[] = {
        {"12000", 120, nullptr},     {"120", 120, nullptr},
        {"999", 999, nullptr},       {"150000", 1000, "♩=1500 ⇒ ♩=1000"},
        {"0.5", 1, "♩=0.50 ⇒ ♩=1"},  {"0", 120, "♩=0 ⇒ ♩=120"},
        {"abc", 120, "abc ⇒ ♩=120"}, {"1e400", 120, "1e400 ⇒ ♩=120"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const MusicDocument song = read(
            project(track(part(note(0))), tempo(QStringLiteral("0"), QString::fromUtf8(c.value))));
        ASSERT_EQ(song.tempoMap.size(), 1);
        EXPECT_EQ(song.tempoMap[0].bpm, c.bpm);
        const QStringList places = placeTexts(song, Kinds::vocaloidTempoReplaced());
        if (c.place)
            EXPECT_EQ(places, QStringList{QString::fromUtf8(c.place)});
        else
            EXPECT_TRUE(places.isEmpty());
    }

    // An unusable tempo at the start gives way to the first usable one.
    const MusicDocument song = read(
        project(track(part(note(0))), tempo(QStringLiteral("0"), QStringLiteral("x")) +
                                          tempo(QStringLiteral("7680"), QStringLiteral("14000")) +
                                          tempo(QStringLiteral("zz"), QStringLiteral("100"))));
    // The start borrows 140 from the tempo at 7680, which keeps its own entry. The third tempo has
    // no readable position, so it gets no entry, though its value could be read.
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[0].bpm, 140.0);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidTempoReplaced()),
              (QStringList{QStringLiteral("（位置が読めません）"), QStringLiteral("x ⇒ ♩=140")}));
}

TEST_F(VSQXParserTest, TracksComeLastWrittenFirstWithMixerFlags)
{
    // Two tracks are left unnamed to show that a default name follows the place in the finished
    // song: the track numbered 2 is written last of the three, comes first and is called "Track
    // 1".
    const QString tracks = track(part(note(0)), QStringLiteral("A"), 0) +
                           track(part(note(0)), QString(), 1) + track(part(note(0)), QString(), 2);
    const QString mixer = QStringLiteral("<mixer><vsUnit><tNo>0</tNo><m>1</m><s>0</s></vsUnit>"
                                         "<vsUnit><tNo>1</tNo><m>0</m><s>1</s></vsUnit></mixer>");
    // The loose part is written after the tracks and directly under the root, and the mixer goes
    // in just before the closing tag.
    QString xml = project(tracks + part(note(0)));
    xml.replace(QStringLiteral("</vsq4>"), mixer + QStringLiteral("</vsq4>"));
    const MusicDocument song = read(xml);
    ASSERT_EQ(song.tracks.size(), 4);
    EXPECT_EQ(song.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_EQ(song.tracks[1].name, QStringLiteral("Track 2"));
    EXPECT_EQ(song.tracks[2].name, QStringLiteral("A"));
    EXPECT_EQ(song.tracks[3].name, QStringLiteral("Track 4")); // the part outside every track
    // Muting follows tNo and not the order in the list: unit 0 belongs to "A", which has moved to
    // index 2.
    EXPECT_TRUE(song.tracks[2].isMuted);
    // Unit 1 has its s flag set, yet the song is expected to come back with no solo track.
    for (const MusicTrack &t : song.tracks)
        EXPECT_FALSE(t.isSolo);
}

TEST_F(VSQXParserTest, NoteValuesAreReplacedDroppedOrFlagged)
{
    // In order: an unreadable position with a pitch above 127, a length of 0, a fractional pitch,
    // a breath mark with blanks around it, and a plain note carrying style values.
    const QString notes =
        note(QStringLiteral("abc"), QStringLiteral("480"), QStringLiteral("128"), QString()) +
        note(QStringLiteral("480"), QStringLiteral("0"), QStringLiteral("60"),
             QStringLiteral("ゼ")) +
        note(QStringLiteral("960"), QStringLiteral("480"), QStringLiteral("60.4"),
             QStringLiteral("い")) +
        note(QStringLiteral("1920"), QStringLiteral("480"), QStringLiteral("60"),
             QStringLiteral(" br3 ")) +
        note(QStringLiteral("2400"), QStringLiteral("480"), QStringLiteral("60"),
             QStringLiteral("う"),
             QStringLiteral("<nStyle><v id=\"bendDep\">0</v><v id=\"opening\">100</v>"
                            "<v id=\"vibLen\">50</v><seq id=\"vibDep\">1</seq></nStyle>"));
    QString body = part(notes, 0, QStringLiteral("<cc><t>0</t><v id=\"D\">0</v></cc>"));
    // With its end at 1920, the part no longer covers the notes at 1920 and 2400, whereas the one
    // at 960 ends at 1440 and stays inside.
    body.replace(QStringLiteral("<playTime>0</playTime>"),
                 QStringLiteral("<playTime>1920</playTime>"));
    const MusicDocument song = read(project(track(body)));
    const NoteList &kept = song.tracks[0].notes;
    ASSERT_EQ(kept.size(), 3); // the zero-length note dropped, the breath note folded
    EXPECT_EQ(kept[0].pitch, 127);
    EXPECT_EQ(kept[1].pitch, 60);
    // The breath note does not stay in the track; it leaves its mark on the note before it.
    EXPECT_TRUE(kept[1].hasBreathAfter);

    // The first note has no lyric, so it is named by its pitch after the correction, G9 for 127.
    // Its two replaced values share one place.
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNoteValueReplaced()),
              (QStringList{QStringLiteral("い：高さ 60.4 ⇒ C4"),
                           QStringLiteral("G9：位置 abc ⇒ 0・高さ 128 ⇒ G9")})); // search order
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesDropped()),
              QStringList{QStringLiteral("ゼ：長さ 0")});
    // The breath note is reported here as well as under breaths, although it is gone from the
    // track.
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidOutsidePart()),
              (QStringList{QStringLiteral("う"), QStringLiteral("br3")}));
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidBreath()), QStringList{QStringLiteral("br3")});
    // Note style and the silent controller go to the shared findings.
    const QStringList parameters = placeTexts(song, ImportNoticeKind::synthParameters());
    EXPECT_TRUE(parameters.contains(QStringLiteral("音の表情・ビブラート")))
        << parameters.join(u'|').toStdString();
    EXPECT_NE(notice(song, ImportNoticeKind::silentInSource()), nullptr);
}

TEST_F(VSQXParserTest, RefusedFiles)
{
    EXPECT_EQ(failure("<vsq4><vsTrack>")->kind, Kind::invalidXML);
    EXPECT_EQ(failure("")->kind, Kind::invalidXML);
    // Well-formed XML without a single note is a different error from broken XML.
    EXPECT_EQ(failure(utf8(project(track(part(QString())))))->kind, Kind::noNotes);
    // Notes are present but have lengths of 0 and -5, so none is usable. That is reported apart
    // from a file without notes, and the count reaches the message.
    const auto unreadable =
        failure(utf8(project(track(part(note(0, "あ", 0) + note(480, "い", -5))))));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind, Kind::unreadableNotes);
    EXPECT_EQ(unreadable->count, 2);
    EXPECT_TRUE(unreadable->localizedDescription().contains(QStringLiteral("2 個")));

    // Builds depth elements one inside the other, to test both sides of the nesting limit: 512
    // levels are parsed and 513 are not.
    auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    EXPECT_EQ(failure(nested(513))->kind, Kind::invalidXML);
    EXPECT_NE(failure(nested(512))->kind, Kind::invalidXML); // read, then found empty

    // One byte over the limit and nothing but spaces, which is no XML either: getting tooLarge and
    // not invalidXML shows that the size is checked first.
    QByteArray large(VSQXParser::maxFileSize + 1, ' ');
    EXPECT_EQ(failure(large)->kind, Kind::tooLarge);
}

TEST_F(VSQXParserTest, TooManyNotesIsRefusedEvenWhenTheByteCountMissesThem)
{
    // In a comment, the plain tag still counts before anything is parsed.
    const QByteArray commented = "<!--" + QByteArray("<note>").repeated(200'001) + "-->";
    // The project itself holds one valid note, so a parser that skipped the comment would accept
    // it. The refusal can come only from the count of the plain tag in the raw bytes.
    EXPECT_EQ(
        failure(utf8(project(track(part(note(0))))).replace("<vsq4 ", commented + "<vsq4 "))->kind,
        Kind::tooManyNotes);
    // Tags the byte count cannot see are counted while streaming.
    const QByteArray spaced = QByteArray("<note/>").repeated(200'001);
    // The "@" marks the place for the tags inside the part. It must not occur elsewhere in the
    // text, because replace() changes every occurrence. "<note/>" does not contain the plain
    // "<note>", so the count over the raw bytes passes it by.
    QByteArray xml = utf8(project(track(part(QStringLiteral("@")))));
    xml.replace("@", spaced);
    EXPECT_EQ(failure(xml)->kind, Kind::tooManyNotes);
}

// Every track element is counted as the file is read: the one past the
// limit refuses the file whatever follows it, even when fewer tracks carry
// notes, and a list at the limit still reads.
TEST_F(VSQXParserTest, TrackElementsPastTheLimitAreRefusedWhereTheyStand)
{
    const qsizetype limit = ImportLimit::maxTracks;
    const QString withNote = track(part(note(0)));
    const auto emptyTracks = [](const QString &element, qsizetype count) {
        return element.repeated(count);
    };
    // The prefixed form shows that a track is recognised by its local name, whatever prefix it
    // carries.
    const QString plain = QStringLiteral("<vsTrack></vsTrack>");
    const QString prefixed = QStringLiteral("<v:vsTrack xmlns:v=\"x\"/>");
    for (const QString &empty : {plain, prefixed}) {
        // One track with a note and as many empty ones as the limit allows: one too many in total.
        const QString over = withNote + emptyTracks(empty, limit);
        // Cut off after the track past the limit: no longer XML at all.
        const QString cut = project(over).section(QStringLiteral("</vsq4>"), 0, 0) +
                            QStringLiteral("<vsTrack><note><t>");
        // The cut text must give tooManyTracks too. A parser that counted after reading to the end
        // would meet the broken XML first and answer invalidXML.
        for (const QString &xml : {project(over), cut}) {
            const auto refused = failure(utf8(xml));
            EXPECT_TRUE(refused && refused->kind == Kind::tooManyTracks)
                << empty.toStdString() << " " << (refused ? int(refused->kind) : -1);
        }
        // One track with a note and limit - 1 empty ones are exactly the limit. Empty tracks count
        // towards it but do not appear in the song, hence the single track.
        const MusicDocument full = read(project(withNote + emptyTracks(empty, limit - 1)));
        EXPECT_EQ(full.tracks.size(), 1);
    }
    const VSQXParser::ParseError tooMany{Kind::tooManyTracks, 0};
    EXPECT_TRUE(tooMany.localizedDescription().contains(QStringLiteral("1000")));
}

TEST_F(VSQXParserTest, EntitiesCannotBlowUpOrReachOutside)
{
    // Nested internal entities would expand to gigabytes; a file that
    // declares entities is refused before any of them expands.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE vsq4 [<!ENTITY l0 \"lol\">";
    // Each level refers ten times to the one below it, so l9 would stand for 10^9 copies of "lol",
    // three billion characters from a text this short.
    for (int i = 1; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toUtf8();
    laughs += "]><vsq4><vsTrack><vsPart><note><t>0</t><dur>480</dur><n>60</n><y>&l9;</y></note>"
              "</vsPart></vsTrack></vsq4>";
    EXPECT_EQ(failure(laughs)->kind, Kind::invalidXML);

    // An outside entity is never fetched: its declaration alone refuses the file.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE vsq4 [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
        "<vsq4><vsTrack><vsPart><note><t>0</t><dur>480</dur><n>60</n><y>&x;</y></note>"
        "</vsPart></vsTrack></vsq4>";
    EXPECT_EQ(failure(external)->kind, Kind::invalidXML);
}

TEST(VSQXParserErrorsTest, EveryErrorIsTranslated)
{
    const TranslationTable &table = TranslationTable::shared();
    // The kinds are listed by hand, so a new one is not checked until it is added here. The lookup
    // goes straight to the English table, whatever language is set.
    for (const Kind kind : {Kind::unreadableNotes, Kind::invalidXML, Kind::noNotes,
                            Kind::tooManyNotes, Kind::tooLarge, Kind::tooManyTracks}) {
        const QString key = VSQXParser::ParseError{kind, 0}.key();
        EXPECT_TRUE(table.text(key, AppLanguage::Lang::En) != nullptr) << key.toStdString();
    }
}

} // namespace
} // namespace orvel
