#include "model/song_file_head.h"

#include "model/music_document.h"
#include "model/song_file.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Track = SongFileHead::Track;

SongFileHead headOf(QList<Track> tracks)
{
    SongFileHead head;
    head.tracks = std::move(tracks);
    return head;
}

Track track(std::optional<QString> voice, std::optional<QString> color = {},
            std::optional<bool> muted = {})
{
    return Track{std::move(voice), std::move(color), muted};
}

// Whatever the bytes of a file of ordinary size, read() answers as the full
// parse does, and the scan answers that too whenever it answers at all.
void expectAgreement(const QByteArray &json)
{
    const std::optional<SongFileHead> parsed = SongFileHead::parse(json);
    if (const std::optional<SongFileHead> scanned = SongFileHead::scan(json))
        EXPECT_EQ(scanned, parsed);
    EXPECT_EQ(SongFileHead::read(json), parsed);
}

TEST(SongFileHeadTest, ScansWellFormedFilesAsTheFullParseReadsThem)
{
    struct Case {
        QByteArray json;
        std::optional<SongFileHead> head;
    };
    const QByteArray deepest = QByteArray("[").repeated(63) + QByteArray("]").repeated(63);
    const QByteArray unknownKeys =
        "{\"a\": [1, -2.5e3, 0, -0, 1E+2, 0.125, \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", "
        "\"\\u00e9\\ud83c\\udfb5\", \"\xE3\x81\x82\", null, true, false, {\"b\": []}]}";
    const QByteArray anyShape =
        "\r\n\t{ \"x\" : " + unknownKeys + ", \"x\": 2, \"deep\": " + deepest +
        ",\n \"tracks\" : [ { \"notes\" : [ {\"tick\": 480, \"lyric\": \"\\u3042\", \"tick\": 1} ],"
        " \"isMuted\" : false, \"colorHex\" : \"#AABBCC\", \"name\": \"n\", \"name\": 1,"
        " \"characterName\" : \"Voice A\" } ] , \"title\": \"t\" }\n ";
    const QList<Case> cases = {
        {"{}", SongFileHead{}},
        {R"({"tracks": null})", SongFileHead{}},
        {R"({"tracks": []})", headOf({})},
        {"{\"tracks\": [{}, {\"characterName\": null, \"colorHex\": null, \"isMuted\": null}]}",
         headOf({track({}), track({})})},
        // Any order, any blanks, and unknown keys of every shape, repeated or
        // nested to the limit, passed over.
        {anyShape, headOf({track(QStringLiteral("Voice A"), QStringLiteral("#AABBCC"), false)})},
        // Names and colours as written, escapes and all; the colour unchecked.
        {"{\"tracks\": [{\"characterName\": \"\\u3042\\n\xE3\x81\x84\\ud83c\\udfb5\","
         " \"colorHex\": \"not a colour\", \"isMuted\": true}, {\"characterName\": \"\"}]}",
         headOf({track(QStringLiteral("\u3042\n\u3044\U0001F3B5"), QStringLiteral("not a colour"),
                       true),
                 track(QString())})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        const std::optional<SongFileHead> scanned = SongFileHead::scan(c.json);
        ASSERT_TRUE(scanned.has_value());
        EXPECT_EQ(scanned, c.head);
        EXPECT_EQ(SongFileHead::parse(c.json), c.head);
        EXPECT_EQ(SongFileHead::read(c.json), c.head);
    }
}

// The song writer's own files are the ones the recent-song list meets: the
// scan must answer for them, or every summary falls back to the full parse.
TEST(SongFileHeadTest, ScansWhatTheSongWriterWrites)
{
    MusicDocument song;
    song.tracks.clear();
    for (int i = 0; i < 3; ++i) {
        MusicTrack t;
        t.name = QStringLiteral("\u30C8\u30E9\u30C3\u30AF \"%1\"").arg(i);
        t.characterName = i == 1 ? QStringLiteral("\u6B4C\u3046\u58F0") : QString();
        t.isMuted = i == 2;
        t.volume = 0.333;
        t.pan = -0.25;
        for (int n = 0; n < 20; ++n)
            t.notes.append(NoteEvent(n * 480, 240, 60 + n, 90, QStringLiteral("\u3042\\\n"),
                                     n % 2 == 0, n % 3 == 0, QStringLiteral("a")));
        song.tracks.append(t);
    }
    const SongFileWriteResult written = SongFile::write(song);
    ASSERT_TRUE(written.ok());
    const std::optional<SongFileHead> scanned = SongFileHead::scan(written.bytes);
    ASSERT_TRUE(scanned.has_value());
    EXPECT_EQ(scanned, SongFileHead::parse(written.bytes));
    ASSERT_TRUE(scanned->tracks.has_value());
    ASSERT_EQ(scanned->tracks->size(), 3);
    for (int i = 0; i < 3; ++i) {
        const MusicTrack &t = song.tracks.at(i);
        EXPECT_EQ(scanned->tracks->at(i), track(t.characterName, t.colorHex, t.isMuted));
    }
}

// What the scan does not vouch for, the full parse answers: faults, wrong
// types, and the forms QJsonDocument reads its own way.
TEST(SongFileHeadTest, LeavesTheRestToTheFullParse)
{
    struct Case {
        QByteArray json;
        std::optional<std::optional<SongFileHead>> head; // when the answer is known here
    };
    const std::optional<SongFileHead> unreadable;
    const SongFileHead voiceA = headOf({track(QStringLiteral("A"))});
    const QList<Case> cases = {
        {"", unreadable},
        {"[]", unreadable},
        {"{} x", unreadable},
        {"{\"tracks\": []", unreadable},
        {"{\"tracks\": [{\"characterName\": \"A\"}]} {}", unreadable},
        {"{\"x\": [1,], \"tracks\": []}", unreadable},
        {"{\"x\": " + QByteArray("[").repeated(64) + QByteArray("]").repeated(64) + "}",
         unreadable},
        // Present keys of the wrong type.
        {R"({"tracks": {"characterName": "A"}})", unreadable},
        {R"({"tracks": "A"})", unreadable},
        {R"({"tracks": [["A"]]})", unreadable},
        {R"({"tracks": [null]})", unreadable},
        {R"({"tracks": [{"characterName": 3}]})", unreadable},
        {R"({"tracks": [{"characterName": "A", "colorHex": true}]})", unreadable},
        {R"({"tracks": [{"characterName": "A", "isMuted": "yes"}]})", unreadable},
        {R"({"tracks": [{"isMuted": 0}]})", unreadable},
        // A byte-order mark, an escaped key and repeated keys (the last one
        // counts): read as the full parse reads them.
        {"\xEF\xBB\xBF{\"tracks\": [{\"characterName\": \"A\"}]}", voiceA},
        {R"({"tr\u0061cks": [{"characterName": "A"}]})", voiceA},
        {R"({"tracks": "A", "tracks": [{"characterName": "A"}]})", voiceA},
        {R"({"tracks": [{"characterName": "B", "characterName": "A"}]})", voiceA},
        {R"({"tracks": [{"characterName": "A", "isMuted": "yes", "isMuted": null}]})", voiceA},
        {R"({"tracks": [{"characterName": "A"}], "tracks": null})", SongFileHead{}},
        // Numbers, escapes and text QJsonDocument reads its own way, in the
        // notes or in the head.
        {"{\"x\": 1., \"tracks\": []}", {}},
        {"{\"x\": 1e400, \"tracks\": []}", {}},
        {"{\"x\": 1e-320, \"tracks\": []}", {}},
        {"{\"x\": 12345678901234567890, \"tracks\": []}", {}},
        {"{\"x\": \"\\q\", \"tracks\": []}", {}},
        {"{\"tracks\": [{\"characterName\": \"\\q\"}]}", {}},
        {"{\"tracks\": [{\"characterName\": \"\\ud83c\"}]}", {}},
        {"{\"tracks\": [{\"characterName\": \"a\tb\"}]}", {}},
        {"{\"tracks\": [{\"characterName\": \"\xFF\"}]}", {}},
        {"{\"tracks\": [{\"characterName\": \"\xC0\xAF\"}]}", {}},
        {"{\"tracks\": [{\"characterName\": \"\xED\xA0\x80\"}]}", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        EXPECT_FALSE(SongFileHead::scan(c.json).has_value());
        const std::optional<SongFileHead> read = SongFileHead::read(c.json);
        EXPECT_EQ(read, SongFileHead::parse(c.json));
        if (c.head)
            EXPECT_EQ(read, *c.head);
    }
}

// A large file the scan does not vouch for shows no head: building its
// whole document would take many times the file in memory. A small one
// with the same fault still gets the full parse.
TEST(SongFileHeadTest, ALargeFileTheScanRefusesIsNotParsedWhole)
{
    auto songWithRepeatedKey = [](qsizetype padding) {
        return QByteArray(R"({"tracks": [{"characterName": "A"}], "pad": ")") +
               QByteArray(padding, 'x') + R"(", "tracks": [{"characterName": "B"}]})";
    };
    const SongFileHead voiceB = headOf({track(QStringLiteral("B"))});
    const QByteArray small = songWithRepeatedKey(1000);
    EXPECT_EQ(SongFileHead::read(small), voiceB);

    const QByteArray large = songWithRepeatedKey(SongFileHead::kMaxParsedBytes);
    ASSERT_FALSE(SongFileHead::scan(large).has_value());
    ASSERT_EQ(SongFileHead::parse(large), voiceB) << "the full parse would have read it";
    EXPECT_FALSE(SongFileHead::read(large).has_value());
}

// A song of more tracks than a song may have opens nowhere, so it shows no
// head; the scan stops at the first track past the limit and leaves nothing
// to the full parse, whatever follows that track.
TEST(SongFileHeadTest, ASongOverTheTrackLimitHasNoHead)
{
    auto emptyTrackList = [](qsizetype count) {
        QByteArray list = "{\"tracks\": [";
        for (qsizetype i = 0; i < count; ++i)
            list += i ? ",{}" : "{}";
        return list;
    };
    const qsizetype max = MusicDocument::kMaxTracks;
    const std::optional<SongFileHead> atLimit = SongFileHead::scan(emptyTrackList(max) + "]}");
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->tracks->size(), max);

    struct Case {
        const char *name;
        QByteArray json;
        std::optional<SongFileHead> parsed; // what the full parse alone makes of it
    };
    const Case cases[] = {
        {"well formed", emptyTrackList(max + 1) + "]}", std::nullopt},
        {"a fault after the track", emptyTrackList(max + 1) + ", {\"notes\": [1,", std::nullopt},
        // A repeated "tracks" would send the scan to the full parse, which
        // keeps the last list; the scan never gets that far.
        {"a later list the full parse would keep", emptyTrackList(max + 1) + "], \"tracks\": []}", headOf({})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SongFileHead::scan(c.json).has_value());
        EXPECT_EQ(SongFileHead::parse(c.json), c.parsed);
        EXPECT_FALSE(SongFileHead::read(c.json).has_value());
    }
}

// A song file cut short anywhere (a copy stopped half-way, a full disk) is
// unreadable, and the scan never takes a cut file for a whole one.
TEST(SongFileHeadTest, AFileCutShortAnywhereIsUnreadable)
{
    const QByteArray json = "{\"title\": \"\\u3042\", \"tracks\": [{\"characterName\": \"A\","
                            " \"colorHex\": \"#112233\", \"isMuted\": true, \"notes\": [{\"tick\":"
                            " 480, \"pitch\": -1.5e2, \"lyric\": \"\xE3\x81\x82\"}, null]}, {}],"
                            " \"ppq\": 480}";
    ASSERT_TRUE(SongFileHead::scan(json).has_value());
    for (qsizetype size = 0; size < json.size(); ++size) {
        const QByteArray cut = json.first(size);
        SCOPED_TRACE(cut.toStdString());
        EXPECT_FALSE(SongFileHead::scan(cut).has_value());
        EXPECT_FALSE(SongFileHead::read(cut).has_value());
        expectAgreement(cut);
    }
}

} // namespace
} // namespace orvel
