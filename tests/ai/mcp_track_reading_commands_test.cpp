/*
 * Tests the commands that read one track (track.read, track.notes, track.lyrics), and
 * document.open beside them. Each test opens a song in the fixture's model, sends a command with
 * JSON arguments, and compares the reply or the exact refusal. Two positions must be kept apart
 * throughout: a note's index is its place in the stored list, while offset and nextOffset count
 * through the notes in tick order.
 */
#include "mcp_command_fixture.h"

#include "ai/mcp_messages.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

class McpTrackReadingTest : public test::McpCommandTest {};

// Replaces the lead's notes with four whose stored order differs from their tick order: indices 0
// to 3 lie at ticks 960, 0, 480 and 480. Each special property sits on one note only, so a reply
// that mixes up the indices shows it.
MusicDocument unorderedSong()
{
    MusicDocument song = test::smallSong();
    NoteList &notes = song.tracks[0].notes;
    // Stored out of tick order, two at one tick, one imported in phonemes.
    notes = {NoteEvent(960, 480, 64, 90, QStringLiteral("c")), NoteEvent(0, 480, 60, 100, QStringLiteral("a")),
             NoteEvent(480, 480, 62, 100, QStringLiteral(" ")), NoteEvent(480, 240, 67, 100, QStringLiteral("k a"))};
    notes[3].sourcePhonemes = QStringLiteral("k a");
    notes[1].slurToNext = true;
    notes[0].hasBreathAfter = true;
    return song;
}

TEST_F(McpTrackReadingTest, NotesComeInTickOrderWithTheirStoredIndices)
{
    // By tick the stored indices come out as 1, 2, 3, 0. Notes 2 and 3 share tick 480 and keep
    // their stored order. The track id is taken from the open document instead of being written
    // out, and phonemeLyric appears only on the note that has source phonemes.
    open(unorderedSong());
    const McpJSON page = result(QStringLiteral("track.notes"), R"({"track":0})");
    EXPECT_EQ(page, parse(R"({"track":0,"trackId":")" + McpCommandLayer::uuidText(model().document().tracks[0].id).toUtf8() +
                          R"(","name":"Lead","fromTick":0,"toTick":null,"total":4,"offset":0,"nextOffset":null,"notes":[)"
                          R"({"index":1,"tick":0,"duration":480,"pitch":60,"velocity":100,"lyric":"a","slurToNext":true,"breathAfter":false},)"
                          R"({"index":2,"tick":480,"duration":480,"pitch":62,"velocity":100,"lyric":" ","slurToNext":false,"breathAfter":false},)"
                          R"({"index":3,"tick":480,"duration":240,"pitch":67,"velocity":100,"lyric":"k a","slurToNext":false,"breathAfter":false,"phonemeLyric":true},)"
                          R"({"index":0,"tick":960,"duration":480,"pitch":64,"velocity":90,"lyric":"c","slurToNext":false,"breathAfter":true}]})"));

    // The window from 480 up to but not including 960 holds notes 2 and 3. total counts the notes
    // in the window, not the four of the track, and firstIndex is the stored index of the first
    // lyric listed.
    const McpJSON lyrics = result(QStringLiteral("track.lyrics"), R"({"track":0,"fromTick":480,"toTick":960})");
    EXPECT_EQ(field(lyrics, "lyrics"), parse(R"([" ","k a"])"));
    EXPECT_EQ(field(lyrics, "firstIndex"), McpJSON(2));
    EXPECT_EQ(field(lyrics, "total"), McpJSON(2));
    EXPECT_FALSE(has(lyrics, "notes"));
}

TEST_F(McpTrackReadingTest, TrackDetailCountsEmptyAndPhonemeLyrics)
{
    open(unorderedSong());
    const McpJSON lead = result(QStringLiteral("track.read"), R"({"track":0})");
    // The lowest tick belongs to stored note 1, so these values cannot be read off the first and
    // last stored notes. The end is 960 + 480 = 1440.
    EXPECT_EQ(field(lead, "firstTick"), McpJSON(0));
    EXPECT_EQ(field(lead, "endTick"), McpJSON(1440));
    EXPECT_EQ(field(lead, "lowestPitch"), McpJSON(60));
    EXPECT_EQ(field(lead, "highestPitch"), McpJSON(67));
    EXPECT_EQ(field(lead, "emptyLyricCount"), McpJSON(1)) << "a lyric of one space is empty";
    EXPECT_EQ(field(lead, "phonemeLyricCount"), McpJSON(1));
    EXPECT_EQ(field(lead, "voice"), McpJSON(""));

    const McpJSON empty = result(QStringLiteral("track.read"), R"({"track":1})");
    // With no notes there is no range to tell, so the four keys are present as null; a 0 would
    // look like a real tick or pitch.
    for (const char *key : {"firstTick", "endTick", "lowestPitch", "highestPitch"})
        EXPECT_TRUE(field(empty, key).isNull()) << key;
    EXPECT_EQ(field(empty, "noteCount"), McpJSON(0));
    EXPECT_EQ(field(empty, "isMuted"), McpJSON(true));
}

TEST_F(McpTrackReadingTest, PagesFollowNextOffsetToTheEnd)
{
    // No limit is given, so the default page of 200 applies: 450 notes come as 200, 200 and 50.
    // The last page has a null nextOffset.
    open(test::songOfNotes(450));
    QList<McpJSON> nextOffsets;
    QList<int64_t> sizes;
    int64_t offset = 0;
    for (int page = 0; page < 3; ++page) {
        const McpJSON reply = result(QStringLiteral("track.notes"),
                                     QByteArray(R"({"track":0,"offset":)") + QByteArray::number(offset) + "}");
        sizes.append(int64_t(field(reply, "notes").asArray()->size()));
        nextOffsets.append(field(reply, "nextOffset"));
        // A null nextOffset becomes -1 here. If the pages ended too early, the next request would
        // carry a negative offset, which is refused.
        offset = field(reply, "nextOffset").asInt().value_or(-1);
    }
    EXPECT_EQ(sizes, (QList<int64_t>{200, 200, 50}));
    EXPECT_EQ(nextOffsets, (QList<McpJSON>{McpJSON(200), McpJSON(400), McpJSON()}));

    // An offset past the end is no error: the list is empty, while total still tells how many
    // notes there are. The limit of 2000 is the largest track.lyrics takes.
    const McpJSON beyond = result(QStringLiteral("track.lyrics"), R"({"track":0,"offset":900,"limit":2000})");
    EXPECT_EQ(field(beyond, "lyrics"), McpJSON(McpJSON::Array{}));
    EXPECT_TRUE(field(beyond, "firstIndex").isNull());
    EXPECT_TRUE(field(beyond, "nextOffset").isNull());
    EXPECT_EQ(field(beyond, "total"), McpJSON(450));
}

TEST_F(McpTrackReadingTest, TheWindowHoldsNotesStartingInside)
{
    // Only the start tick counts. The note at 400 sounds until 880, well inside the window, yet is
    // left out; the one at 959 is in although it ends at 969; the one at 960 is out because toTick
    // is exclusive.
    MusicDocument song = test::smallSong();
    song.tracks[0].notes = {NoteEvent(400, 480, 60), NoteEvent(480, 10, 61), NoteEvent(959, 10, 62),
                            NoteEvent(960, 10, 63)};
    open(song);
    const McpJSON reply = result(QStringLiteral("track.notes"), R"({"track":0,"fromTick":480,"toTick":960})");
    const McpJSON::Array notes = *field(reply, "notes").asArray();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(field(notes[0], "index"), McpJSON(1));
    EXPECT_EQ(field(notes[1], "index"), McpJSON(2));

    // Chords on both edges of the window, in a track kept in tick order
    // and in one that is not.
    const QList<int64_t> ordered{400, 480, 480, 959, 960, 960};
    // These are the same six ticks as in the ordered list, so both layouts must give the same
    // answer.
    const QList<int64_t> unordered{960, 480, 400, 959, 480, 960};
    for (const QList<int64_t> &ticks : {ordered, unordered}) {
        NoteList stored;
        for (const int64_t tick : ticks)
            stored.append(NoteEvent(tick, 10, 60));
        song.tracks[0].notes = stored;
        open(song);
        QList<int64_t> found;
        const McpJSON page = result(QStringLiteral("track.notes"), R"({"track":0,"fromTick":480,"toTick":960})");
        // Kept under a name so that the array lives as long as the loop that reads it through a
        // pointer.
        const McpJSON listed = field(page, "notes");
        // Each index is turned back into its tick, which makes the two layouts comparable. In the
        // unordered one the stored indices 1, 4 and 3 give 480, 480 and 959.
        for (const McpJSON &note : *listed.asArray())
            found.append(ticks.at(*field(note, "index").asInt()));
        EXPECT_EQ(found, (QList<int64_t>{480, 480, 959})) << ticks.first();
    }
}

// Compares whole replies, so the error code and the message text are both fixed. A null track and
// absent arguments count as not given; a fraction, a string or a negative number counts as out of
// range. Track 2 is a valid number but names no track of a two-track song, hence notFound.
TEST_F(McpTrackReadingTest, BadArgumentsAreRefusedWithTheirRange)
{
    open(test::smallSong());
    const QString max = QStringLiteral("9223372036854775807");
    const struct {
        const char *command;
        const char *args;
        McpResponse reply;
    } cases[] = {
        {"track.read", R"({"track":null})", failure(Code::badRequest, QStringLiteral("track（0 から数えたトラックの番号）を渡してください"))},
        {"track.read", nullptr, failure(Code::badRequest, QStringLiteral("track（0 から数えたトラックの番号）を渡してください"))},
        {"track.read", R"({"track":1.5})", failure(Code::badRequest, QStringLiteral("track は 0〜") + max + QStringLiteral(" の整数で渡してください"))},
        {"track.read", R"({"track":"1"})", failure(Code::badRequest, QStringLiteral("track は 0〜") + max + QStringLiteral(" の整数で渡してください"))},
        {"track.read", R"({"track":-1})", failure(Code::badRequest, QStringLiteral("track は 0〜") + max + QStringLiteral(" の整数で渡してください"))},
        {"track.read", R"({"track":2})", failure(Code::notFound, QStringLiteral("トラック 2 はありません（トラックは 2 本）"))},
        {"track.notes", R"({"track":0,"fromTick":480,"toTick":480})", failure(Code::badRequest, QStringLiteral("toTick は fromTick より大きくしてください"))},
        {"track.notes", R"({"track":0,"toTick":0})", failure(Code::badRequest, QStringLiteral("toTick は 1〜") + max + QStringLiteral(" の整数で渡してください"))},
        {"track.notes", R"({"track":0,"fromTick":-1})", failure(Code::badRequest, QStringLiteral("fromTick は 0〜") + max + QStringLiteral(" の整数で渡してください"))},
        {"track.notes", R"({"track":0,"limit":0})", failure(Code::badRequest, QStringLiteral("limit は 1〜500 の整数で渡してください"))},
        {"track.notes", R"({"track":0,"limit":501})", failure(Code::badRequest, QStringLiteral("limit は 1〜500 の整数で渡してください"))},
        {"track.lyrics", R"({"track":0,"limit":2001})", failure(Code::badRequest, QStringLiteral("limit は 1〜2000 の整数で渡してください"))},
        {"track.notes", R"({"track":0,"offset":-3})", failure(Code::badRequest, QStringLiteral("offset は 0〜") + max + QStringLiteral(" の整数で渡してください"))},
        // The track is read before the window, the window before the page.
        {"track.notes", R"({"track":9,"toTick":0,"limit":0})", failure(Code::notFound, QStringLiteral("トラック 9 はありません（トラックは 2 本）"))},
        {"track.notes", R"({"track":0,"toTick":0,"limit":0})", failure(Code::badRequest, QStringLiteral("toTick は 1〜") + max + QStringLiteral(" の整数で渡してください"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call(QString::fromUtf8(c.command), c.args ? QByteArray(c.args) : QByteArray()), c.reply) << c.args;
    // The upper limit itself is accepted; the table above has 2001 refused.
    EXPECT_TRUE(call(QStringLiteral("track.lyrics"), R"({"track":0,"limit":2000})").ok);
}

TEST_F(McpTrackReadingTest, OpenRefusesWhatWouldLoseWorkAndOpensOtherwise)
{
    // document.open is registered by this test itself, before its first call.
    registerOpen();
    const QString path = scratch(QStringLiteral("歌.rkproj"));
    // The result is false when the song was written, so a true value here is an error.
    ASSERT_FALSE(SongFile::writeToPath(test::smallSong(), path));
    open(test::songOfNotes(2));

    // A relative path, a path with a tilde and a number in place of a string get one and the same
    // refusal. No home folder is filled in for the tilde.
    const McpResponse relative = call(QStringLiteral("document.open"), R"({"path":"a.rkproj"})");
    EXPECT_EQ(relative, failure(Code::badRequest, QStringLiteral("path に、/ で始まる道を渡してください")));
    EXPECT_EQ(call(QStringLiteral("document.open"), R"({"path":"~/a.rkproj"})"), relative);
    EXPECT_EQ(call(QStringLiteral("document.open"), R"({"path":7})"), relative);
    // A folder is answered like a missing file, although it exists.
    const QByteArray folder = scratch(QString()).toUtf8();
    EXPECT_EQ(call(QStringLiteral("document.open"), R"({"path":")" + folder + R"("})"),
              failure(Code::notFound, QStringLiteral("ファイルがありません：") + QString::fromUtf8(folder)));

    // The path is good this time, so the unsaved changes alone cause the refusal. The title check
    // then shows that nothing was replaced.
    model().setIsDirty(true);
    EXPECT_EQ(call(QStringLiteral("document.open"), R"({"path":")" + path.toUtf8() + R"("})"),
              failure(Code::unsavedChanges,
                      QStringLiteral("今の曲に保存していない変更があります。先に保存するか、利用者に確かめてください")));
    EXPECT_EQ(model().document().title, QStringLiteral("test")) << "the open song stays";

    // The same request succeeds once the song is clean, and the summary already describes the new
    // song: three notes, not the two of the song before.
    model().setIsDirty(false);
    const McpJSON opened = result(QStringLiteral("document.open"), R"({"path":")" + path.toUtf8() + R"("})");
    EXPECT_EQ(field(opened, "path"), McpJSON(path));
    EXPECT_EQ(field(field(opened, "summary"), "title"), McpJSON(QStringLiteral("春の歌")));
    EXPECT_EQ(field(field(opened, "summary"), "noteCount"), McpJSON(3));
}

} // namespace
