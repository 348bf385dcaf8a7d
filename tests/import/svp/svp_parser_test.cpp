/*
 * Checks whole-file parsing: which files are refused and why, and how title, track names, tempo,
 * metre and mixer flags reach the song document. Projects come from the fixture builders as bytes
 * and go through SVPParser::parse, whose result holds either a document or the reason for refusal.
 * Reaching a size limit is told by its own flag, so the tests look at the flags as well as the
 * error.
 */
#include "import/svp/svp_parser.h"

#include "base/app_language.h"
#include "import/import_limit.h"
#include "import/svp/svp_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

QJsonArray oneNote()
{
    return QJsonArray{svpNote(0, 480, QStringLiteral("ら"))};
}

class SVPParserTest : public ::testing::Test {
  protected:
    // The language is shared by the whole process and the tests compare Japanese texts, so it is
    // set before each test, whatever ran earlier.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // For projects expected to parse. A failure is recorded with its error number, or -1 when
    // there is none, but does not stop the test: the caller gets an empty document. Tests should
    // therefore assert list sizes before indexing.
    static MusicDocument parsed(const QByteArray &bytes,
                                const QString &name = QStringLiteral("file"))
    {
        SVPParser::Result result = SVPParser::parse(bytes, name);
        EXPECT_TRUE(result.ok()) << (result.error ? int(*result.error) : -1);
        return result.document.value_or(MusicDocument());
    }
};

TEST_F(SVPParserTest, FilesWithoutAReadableNoteAreRefused)
{
    QJsonObject muted = svpNote(0, 480, QStringLiteral("ら"));
    muted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", true}});
    // Text that is not a JSON object is told apart from a project without usable notes. The last
    // case has a note from -960 to 0, which leaves nothing after the song start, so the file
    // counts as having no notes.
    struct Case {
        QByteArray bytes;
        SVPParser::ParseError error;
    } cases[] = {
        {"not json", SVPParser::ParseError::invalidJSON},
        {"[{}]", SVPParser::ParseError::invalidJSON},
        {"", SVPParser::ParseError::invalidJSON},
        {"{}", SVPParser::ParseError::noNotes},
        {R"({"tracks": [5]})", SVPParser::ParseError::noNotes},
        {svpProject(QJsonArray{svpTrack(QJsonArray{muted})}), SVPParser::ParseError::noNotes},
        {svpProject(QJsonArray{svpTrack(QJsonArray{svpNote(-960, 960, QStringLiteral("ら"))})}),
         SVPParser::ParseError::noNotes},
    };
    for (const Case &c : cases) {
        const SVPParser::Result result = SVPParser::parse(c.bytes, QStringLiteral("x"));
        EXPECT_FALSE(result.ok()) << c.bytes.toStdString();
        // Size limits are reported separately, so an ordinary refusal must leave this flag unset.
        EXPECT_FALSE(result.tooManyNotes);
        EXPECT_EQ(result.error, c.error) << c.bytes.toStdString();
    }
    EXPECT_TRUE(SVPParser::localizedDescription(SVPParser::ParseError::noNotes)
                    .startsWith(QStringLiteral("この svp には")));
}

TEST_F(SVPParserTest, TitleAndTrackNamesFollowTheProject)
{
    QJsonObject named = svpTrack(oneNote());
    named.insert(QStringLiteral("name"), QStringLiteral("Lead"));
    QJsonObject emptyName = svpTrack(oneNote());
    emptyName.insert(QStringLiteral("name"), QString());
    QJsonObject noNotes = svpTrack(QJsonArray{});
    // The second track is skipped for having no notes. The third has no name and is called "Track
    // 3" after its place in the file, although it becomes index 1 in the song. A name that is
    // present but empty stays empty.
    const QJsonArray tracks{named, noNotes, svpTrack(oneNote()), emptyName};

    MusicDocument document = parsed(svpProject(tracks), QStringLiteral("my song"));
    EXPECT_EQ(document.title, QStringLiteral("my song"));
    EXPECT_EQ(document.ppq, 480);
    ASSERT_EQ(document.tracks.size(), 3);
    // A skipped track takes no index, but names keep following positions.
    EXPECT_EQ(document.tracks[0].name, QStringLiteral("Lead"));
    EXPECT_EQ(document.tracks[1].name, QStringLiteral("Track 3"));
    EXPECT_EQ(document.tracks[2].name, QString());
    EXPECT_EQ(document.tracks[1].colorHex, MusicTrack::defaultColorHex());

    // The fixture writes no project name, so the JSON is read back and changed. A name in the file
    // wins over the one passed to parse; an empty name does not.
    QJsonObject root = QJsonDocument::fromJson(svpProject(tracks)).object();
    root.insert(QStringLiteral("name"), QStringLiteral("Project"));
    EXPECT_EQ(parsed(QJsonDocument(root).toJson()).title, QStringLiteral("Project"));
    root.insert(QStringLiteral("name"), QString());
    EXPECT_EQ(parsed(QJsonDocument(root).toJson(), QStringLiteral("fallback")).title,
              QStringLiteral("fallback"));
}

TEST_F(SVPParserTest, TempoStartsAtTheSongStart)
{
    const auto temposOf = [&](const QJsonObject &time) {
        QList<std::pair<int64_t, double>> tempos;
        for (const TempoEvent &e :
             parsed(svpProject(QJsonArray{svpTrack(oneNote())}, {}, time)).tempoMap)
            tempos.append({e.tick, e.bpm});
        return tempos;
    };
    using T = QList<std::pair<int64_t, double>>;
    // An empty list still yields one tempo at tick 0, because the song needs a tempo from its
    // start.
    EXPECT_EQ(temposOf(QJsonObject{{"tempo", QJsonArray{}}}), (T{{0, 120}}));
    // 2,822,400,000 blicks are four quarter notes, tick 1920. The first tempo is copied to tick 0
    // and also kept at its own place.
    EXPECT_EQ(temposOf(QJsonObject{
                  {"tempo", QJsonArray{QJsonObject{{"position", 2'822'400'000.0}, {"bpm", 90}}}}}),
              (T{{0, 90}, {1920, 90}}));
    // All three events end up at tick 0: the negative position cannot lie before the start, and a
    // missing one counts as 0. One tempo per tick is kept, here the last in the list.
    EXPECT_EQ(temposOf(QJsonObject{{"tempo", QJsonArray{QJsonObject{{"position", 0}, {"bpm", 90}},
                                                        QJsonObject{{"position", -5}, {"bpm", 70}},
                                                        QJsonObject{{"bpm", 150.5}}}}}),
              (T{{0, 150.5}}));
}

TEST_F(SVPParserTest, AFirstMetreAfterBarZeroIsCopiedQuietly)
{
    // Metre positions are bar numbers, not blicks. The bars before the first metre are measured
    // with that same metre: two bars of 3/4 are 2 × 1440 = 2880 ticks, where 4/4 would give 3840.
    const QJsonObject time{
        {"tempo", QJsonArray{QJsonObject{{"position", 0}, {"bpm", 120}}}},
        {"meter", QJsonArray{QJsonObject{{"index", 2}, {"numerator", 3}, {"denominator", 4}}}}};
    const MusicDocument document = parsed(svpProject(QJsonArray{svpTrack(oneNote())}, {}, time));
    ASSERT_EQ(document.timeSignatures.size(), 2);
    EXPECT_EQ(document.timeSignatures[0].tick, 0);
    EXPECT_EQ(document.timeSignatures[0].numerator, 3);
    EXPECT_EQ(document.timeSignatures[1].tick, 2880);
    // Copying the metre to the start changes nothing the user needs to know, so no notice is made.
    EXPECT_TRUE(document.importNotices.isEmpty());

    // No metre at all keeps the song's 4/4.
    const MusicDocument plain =
        parsed(svpProject(QJsonArray{svpTrack(oneNote())}, {},
                          QJsonObject{{"tempo", QJsonArray{QJsonObject{{"bpm", 120}}}}}));
    ASSERT_EQ(plain.timeSignatures.size(), 1);
    EXPECT_EQ(plain.timeSignatures[0].numerator, 4);
}

TEST_F(SVPParserTest, MixerFlagsMuteTracksThroughTheSharedRule)
{
    const auto withMixer = [](const QJsonObject &mixer) {
        QJsonObject track = svpTrack(oneNote());
        track.insert(QStringLiteral("mixer"), mixer);
        return track;
    };
    // A mute flag may be a boolean or the number 1, but the text "true" does not mute. A missing
    // mixer or missing flag leaves the track audible.
    const MusicDocument document =
        parsed(svpProject(QJsonArray{withMixer({{"mute", 1}}), withMixer({{"mute", "true"}}),
                                     withMixer({}), svpTrack(oneNote())}));
    ASSERT_EQ(document.tracks.size(), 4);
    EXPECT_TRUE(document.tracks[0].isMuted);
    EXPECT_FALSE(document.tracks[1].isMuted);
    EXPECT_FALSE(document.tracks[2].isMuted);

    // Solo is turned into mutes: the other tracks are muted, and the solo flag itself is not
    // carried over to the soloed track.
    const MusicDocument solo = parsed(svpProject(
        QJsonArray{withMixer({{"solo", true}}), svpTrack(oneNote()), svpTrack(oneNote())}));
    EXPECT_FALSE(solo.tracks[0].isMuted);
    EXPECT_TRUE(solo.tracks[1].isMuted);
    EXPECT_TRUE(solo.tracks[2].isMuted);
    EXPECT_FALSE(solo.tracks[0].isSolo);
}

// Note objects cost little when they have nothing to read, so the limit can
// be checked with real counts.
QJsonArray emptyNotes(qsizetype count)
{
    QJsonArray notes;
    for (qsizetype i = 0; i < count; ++i)
        notes.append(QJsonObject());
    return notes;
}

TEST_F(SVPParserTest, TheNoteLimitCountsEveryPlacementOfAGroup)
{
    // The placed group counts once per reference, and the track's own note is added: 1 + 2 ×
    // 99,999 = 199,999 is accepted, 1 + 2 × 100,000 = 200,001 is refused. The empty notes have no
    // length and would be dropped, so the limit applies to notes as listed, not as kept. The one
    // real note makes the accepted file readable.
    const auto placedTwice = [](qsizetype groupSize) {
        const QJsonObject reference{{"groupID", "g"}};
        QJsonObject track = svpTrack(QJsonArray{svpNote(0, 480, QStringLiteral("ら"))});
        track.insert(QStringLiteral("groups"), QJsonArray{reference, reference});
        return svpProject(QJsonArray{track},
                          QJsonArray{QJsonObject{{"uuid", "g"}, {"notes", emptyNotes(groupSize)}}});
    };
    EXPECT_TRUE(SVPParser::parse(placedTwice(99'999), {}).ok());
    const SVPParser::Result refused = SVPParser::parse(placedTwice(100'000), {});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.tooManyNotes);
}

// The track list is counted before any document of the file is built: the
// entry past the limit, empty or not, refuses the file whatever follows it,
// even when fewer tracks carry notes, and a list at the limit still reads.
TEST_F(SVPParserTest, ATrackListLongerThanASongHoldsIsRefusedBeforeParsing)
{
    const qsizetype limit = ImportLimit::maxTracks;
    // The result has count + 1 tracks, as the one with a note comes first. Passing the limit
    // itself therefore gives one entry too many, and limit - 1 gives a list that is exactly full.
    const auto withEmptyTracks = [](qsizetype count) {
        QJsonArray list{svpTrack(oneNote())};
        for (qsizetype i = 0; i < count; ++i)
            list.append(QJsonObject());
        return svpProject(list);
    };
    const QByteArray over = withEmptyTracks(limit);
    // The second case below cuts the text at this spot, so the track list must be directly
    // followed by the version. Qt writes object keys in sorted order, which puts them side by
    // side.
    ASSERT_TRUE(over.contains("{}],\"version\""));
    // The second case breaks off inside a further track and is not valid JSON, and the third
    // starts with a byte order mark. In the last, the long list sits in the document with the
    // lower version, which would not be chosen, and still refuses the file.
    const QByteArray cases[] = {
        over,
        over.left(over.indexOf("],\"version\"")) + ", {\"notes\": [1,",
        "\xEF\xBB\xBF" + over,
        // In a document that is not the newest of the file.
        withEmptyTracks(0) + QByteArray(1, '\0') + QByteArray(over).replace("153", "1"),
    };
    for (const QByteArray &bytes : cases) {
        const SVPParser::Result result = SVPParser::parse(bytes, QStringLiteral("x"));
        EXPECT_FALSE(result.ok()) << bytes.right(40).toStdString();
        EXPECT_TRUE(result.tooManyTracks) << bytes.right(40).toStdString();
    }
    // Empty entries fill the list up to the limit but make no tracks, so one remains.
    EXPECT_EQ(parsed(withEmptyTracks(limit - 1)).tracks.size(), 1);
}

} // namespace
} // namespace orvel::testing
