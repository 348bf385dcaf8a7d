/*
 * Drives whole MIDI files through MIDIFileParser::parse and checks how chunks and channels turn
 * into tracks: which track receives the lyrics, how tracks and song are named, what becomes of
 * tempo and metre, and when a read is refused. The files are built in memory from SmfTrack chains
 * passed to smfFile, with the format number as its first argument. Small helpers then reduce the
 * resulting document to lists of strings, so that one comparison covers its tracks or its notices.
 */
#include "import/midi/midi_document_assembler.h"

#include "import/midi/midi_file_parser.h"
#include "import/midi/midi_file_writer.h"
#include "import/midi/smf_builder.h"

#include <gtest/gtest.h>

#include <variant>

namespace orvel {
namespace {

using test::smfFile;
using test::SmfTrack;

MusicDocument parsed(const QByteArray &bytes, const QString &name = QStringLiteral("song"))
{
    // A failed parse is recorded here but does not stop the calling test, which goes on with an
    // empty document. Tests that index into tracks or notices therefore depend on the parse having
    // succeeded.
    const MIDIImportResult result = MIDIFileParser::parse(bytes, name, false);
    EXPECT_TRUE(result.ok()) << "error " << int(result.error.value_or(MIDIParseError{}).kind);
    return result.document.value_or(MusicDocument{});
}

// "name: lyrics or note count", per track.
QStringList tracksOf(const MusicDocument &document)
{
    QStringList out;
    for (const MusicTrack &track : document.tracks) {
        QStringList lyrics;
        for (const NoteEvent &note : track.notes) {
            if (!note.lyric.isEmpty())
                lyrics.append(note.lyric);
        }
        // One lyric is enough to switch a track from its note count to its lyrics, so notes
        // without a lyric do not show in that form.
        out.append(track.name + u':' +
                   (lyrics.isEmpty() ? QString::number(track.notes.size()) : lyrics.join(u',')));
    }
    return out;
}

QStringList noticesOf(const MusicDocument &document)
{
    QStringList out;
    for (const ImportNotice &notice : document.importNotices) {
        QString text = notice.kind.key;
        // The index is added only when the notice belongs to a track, giving for example
        // "midiLyricsTrackChosen@0 x2" against "midiOrphanLyricsDropped x2".
        if (notice.trackIndex)
            text += QStringLiteral("@") + QString::number(*notice.trackIndex);
        text += QStringLiteral(" x") + QString::number(notice.count);
        out.append(text);
    }
    return out;
}

SmfTrack lyricTrack(std::initializer_list<std::pair<int64_t, const char *>> lyrics)
{
    SmfTrack track;
    for (const auto &[tick, text] : lyrics)
        track.lyric(tick, QString::fromUtf8(text));
    return track;
}

TEST(MIDIDocumentAssemblerTest, EmptyChunksKeepTheirPlaceAsEmptyTracks)
{
    // The opening chunk holds only a tempo and yields no track, but the empty second one does.
    // That keeps the numbers in step with the chunks, so the note lands in Track 3.
    const MusicDocument document =
        parsed(smfFile(1, {SmfTrack().tempo(0, 500'000), SmfTrack(), SmfTrack().note(0, 480, 60)}));
    EXPECT_EQ(tracksOf(document),
              (QStringList{QStringLiteral("Track 2:0"), QStringLiteral("Track 3:1")}));
}

TEST(MIDIDocumentAssemblerTest, LyricsOfANotelessChunkGoToTheTrackTheyFitBest)
{
    // Both note chunks fit equally: the first gets the lyrics, and says so.
    const SmfTrack lyrics = lyricTrack({{0, "あ"}, {480, "い"}});
    const SmfTrack notes = SmfTrack().note(0, 480, 60).note(480, 480, 62);
    const MusicDocument tie = parsed(smfFile(1, {lyrics, notes, notes}));
    EXPECT_EQ(tracksOf(tie),
              (QStringList{QStringLiteral("Track 2:あ,い"), QStringLiteral("Track 3:2")}));
    // The track that lost the tie has no lyrics beside a sung one, and comes out muted.
    EXPECT_TRUE(tie.tracks[1].isMuted);
    // The index counts the document's tracks from 0 while the name counts chunks from 1, so the
    // chosen track is @0 here and "Track 2" in the place text below.
    EXPECT_EQ(noticesOf(tie), QStringList{QStringLiteral("midiLyricsTrackChosen@0 x2")});
    EXPECT_EQ(tie.importNotices[0].places[0].text, QStringLiteral("Track 2"));

    // Only drums: nowhere to go.
    const MusicDocument drums =
        parsed(smfFile(1, {lyrics, SmfTrack().note(0, 480, 36, 9).note(480, 480, 38, 9)}));
    // Channels count from 0 in the builder, so 9 is the General MIDI drum channel. Its notes take
    // no lyrics, and both syllables are counted as dropped.
    EXPECT_EQ(noticesOf(drums), QStringList{QStringLiteral("midiOrphanLyricsDropped x2")});
}

TEST(MIDIDocumentAssemblerTest, NotelessLyricsBesideTracksWithTheirOwnAreLeftOut)
{
    const SmfTrack sung = SmfTrack()
                              .note(0, 480, 60)
                              .lyric(0, QStringLiteral("あ"))
                              .note(480, 480, 62)
                              .lyric(480, QStringLiteral("い"));
    // The leading space in the first lyric does not count as a difference, so this chunk merely
    // repeats the sung track and is left out without a notice.
    const MusicDocument repeated =
        parsed(smfFile(1, {lyricTrack({{0, " あ"}, {480, "い"}}), sung}));
    EXPECT_TRUE(noticesOf(repeated).isEmpty());
    // か differs from あ at tick 0, and く at 960 has no counterpart in the sung track; い agrees. Two
    // lyrics differ, hence x2 below.
    const MusicDocument differing =
        parsed(smfFile(1, {lyricTrack({{0, "か"}, {480, "い"}, {960, "く"}}), sung}));
    EXPECT_EQ(noticesOf(differing), QStringList{QStringLiteral("midiOrphanLyricsIgnored x2")});
}

// A lyric track copied onto several note tracks stays only where it fits.
TEST(MIDIDocumentAssemblerTest, CopiesOfALyricTrackOnTracksTheyDoNotFitAreDropped)
{
    // Gives each track the same ten lyrics, 480 ticks apart, and puts notes only at the given
    // starts. The share of lyrics that meet a note can thus be set freely while the lyrics stay
    // identical.
    const auto withLyrics = [](const QList<int64_t> &starts) {
        SmfTrack track;
        for (int i = 0; i < 10; ++i)
            track.lyric(i * 480, QStringLiteral("ら"));
        for (int64_t tick : starts)
            track.note(tick, 100, 60);
        return track;
    };
    QList<int64_t> all;
    for (int i = 0; i < 10; ++i)
        all.append(i * 480);
    // The lyrics end at tick 4320, so the note at 10,000 meets none of them. Of the ten lyrics
    // only those at 0 and 480 have a note, which makes the fit 0.2.
    const QList<int64_t> two = {0, 480, 10'000};                         // 0.2 of the lyrics
    const QList<int64_t> eight = all.mid(0, 8) + QList<int64_t>{10'000}; // 0.8
    const QList<int64_t> three = all.mid(0, 3) + QList<int64_t>{10'000}; // 0.3
    // A fit of 1.0 beside one of 0.2: the poorly fitting copy loses its lyrics and is muted, as a
    // track without words of its own would be.
    const MusicDocument thinned =
        parsed(smfFile(1, {SmfTrack(), withLyrics(all), withLyrics(two)}));
    EXPECT_TRUE(thinned.tracks[1].isMuted);
    EXPECT_FALSE(thinned.tracks[0].notes[0].lyric.isEmpty());
    EXPECT_TRUE(thinned.tracks[1].notes[0].lyric.isEmpty());

    // Here the fits are 0.8 and 0.3, and both copies keep their lyrics. The two documents together
    // bracket the rule, so a change to its thresholds can break either one.
    const MusicDocument kept =
        parsed(smfFile(1, {SmfTrack(), withLyrics(eight), withLyrics(three)}));
    EXPECT_FALSE(kept.tracks[0].notes[0].lyric.isEmpty());
    EXPECT_FALSE(kept.tracks[1].notes[0].lyric.isEmpty());
}

TEST(MIDIDocumentAssemblerTest, ChannelsOfOneChunkBecomePartsAsTheTableSays)
{
    // Channel 1 has a note on each of the four lyrics. Channel 2 has three notes, at 0, 240 and
    // 960, so it follows the lyrics less closely and the words belong to channel 1.
    const auto song = [](bool withLyrics) {
        SmfTrack track;
        for (int i = 0; i < 4; ++i) {
            track.note(i * 480, 480, 64 + i, 1);
            if (withLyrics)
                track.lyric(i * 480, QStringLiteral("ら"));
        }
        track.note(0, 960, 48, 2).note(960, 960, 50, 2).note(240, 240, 52, 2);
        return track;
    };
    // Format 0: the lyrics go to the melody channel, each channel its own part.
    EXPECT_EQ(tracksOf(parsed(smfFile(0, {song(true)}))),
              (QStringList{QStringLiteral("Track 1:ら,ら,ら,ら"), QStringLiteral("Track 2:3")}));
    // A format 0 file is split by channel even when there are no lyrics to tell the channels
    // apart.
    EXPECT_EQ(tracksOf(parsed(smfFile(0, {song(false)}))),
              (QStringList{QStringLiteral("Track 1:4"), QStringLiteral("Track 2:3")}));
    // Format 1 without lyrics: one part, no notice.
    const MusicDocument one = parsed(smfFile(1, {SmfTrack(), song(false)}));
    // The same notes in format 1 stay together: four plus three make seven, in the track numbered
    // after the second chunk.
    EXPECT_EQ(tracksOf(one), QStringList{QStringLiteral("Track 2:7")});
    EXPECT_TRUE(noticesOf(one).isEmpty());
}

TEST(MIDIDocumentAssemblerTest, UndecidedChannelsStayOnePartWithANotice)
{
    // Two channels that follow the lyrics equally well.
    SmfTrack track;
    for (int i = 0; i < 4; ++i) {
        // Both channels start a note on each lyric, so neither fits better. The chunk is then left
        // whole, and the notice counts the two channels in question.
        track.note(i * 480, 480, 64, 1).note(i * 480, 480, 60, 2);
        track.lyric(i * 480, QStringLiteral("ら"));
    }
    const MusicDocument document = parsed(smfFile(0, {track}));
    ASSERT_EQ(document.tracks.size(), 1);
    EXPECT_EQ(noticesOf(document), QStringList{QStringLiteral("midiChannelsUndecided@0 x2")});
}

TEST(MIDIDocumentAssemblerTest, TempoAndMetreKeepTheLastEventOfATick)
{
    // Two tempos share tick 480 and the later one must win: 60,000,000 / 666,667 is about 90 BPM,
    // where the first would have given 120.
    const MusicDocument document = parsed(smfFile(0, {SmfTrack()
                                                          .tempo(480, 500'000)
                                                          .tempo(480, 666'667)
                                                          .timeSignature(960, 3, 2)
                                                          .note(0, 10, 60)}));
    ASSERT_EQ(document.tempoMap.size(), 2);
    EXPECT_EQ(document.tempoMap[0].tick, 0);
    // The file sets no tempo at tick 0, so the map opens with 120 BPM. The time signatures are
    // completed in the same way, with an entry at 0 ahead of the one at 960.
    EXPECT_DOUBLE_EQ(document.tempoMap[0].bpm, 120.0);
    EXPECT_EQ(document.tempoMap[1].tick, 480);
    EXPECT_NEAR(document.tempoMap[1].bpm, 90.0, 0.001);
    ASSERT_EQ(document.timeSignatures.size(), 2);
    EXPECT_EQ(document.timeSignatures[0].tick, 0);
    EXPECT_EQ(document.timeSignatures[1].numerator, 3);
}

// A set-tempo under 60,000 µs is more than 1000 BPM, which a saved song cannot
// hold: it is brought into range at import and reported.
TEST(MIDIDocumentAssemblerTest, TemposAboveTheSongsRangeAreClampedWithANotice)
{
    const MusicDocument document =
        parsed(smfFile(0, {SmfTrack().tempo(0, 500'000).tempo(960, 30'000).note(0, 10, 60)}));
    // 60,000,000 / 30,000 is 2000 BPM, which is brought down to 1000. The notice text below keeps
    // both figures, so the user can see what the file said.
    EXPECT_DOUBLE_EQ(document.tempoMap[1].bpm, 1000.0);
    // The check must stop the test on a mismatch, since the next lines index the first notice and
    // its first place.
    ASSERT_EQ(noticesOf(document), QStringList{QStringLiteral("sourceTempoClamped x1")});
    EXPECT_EQ(document.importNotices[0].places[0].tick, 960);
    EXPECT_EQ(document.importNotices[0].places[0].text, QStringLiteral("2000 ⇒ 1000"));
}

TEST(MIDIDocumentAssemblerTest, TheTitleIsTheFirstChunksNameUnlessItIsAPlaceholder)
{
    const SmfTrack notes = SmfTrack().note(0, 10, 60);
    // "Track 1" counts as a placeholder and gives way to the file's name, whereas the real name in
    // the next case wins over it.
    EXPECT_EQ(parsed(smfFile(1, {SmfTrack().name(QStringLiteral("Track 1")), notes}),
                     QStringLiteral("file"))
                  .title,
              QStringLiteral("file"));
    EXPECT_EQ(parsed(smfFile(1, {SmfTrack().name(QStringLiteral("夏の歌")), notes}),
                     QStringLiteral("file"))
                  .title,
              QStringLiteral("夏の歌"));
    // With an empty file name there is nothing better to fall back on, so the placeholder is used
    // after all.
    EXPECT_EQ(
        parsed(smfFile(1, {SmfTrack().name(QStringLiteral("Track 1")), notes}), QString()).title,
        QStringLiteral("Track 1"));
    // Neither a chunk name nor a file name is left, which is the one case here that ends in
    // "Untitled".
    EXPECT_EQ(parsed(smfFile(1, {SmfTrack(), notes}), QString()).title, QStringLiteral("Untitled"));
}

QStringList trackNames(const MusicDocument &document)
{
    QStringList names;
    for (const MusicTrack &track : document.tracks)
        names.append(track.name);
    return names;
}

// A chunk's own name names its part; a placeholder, or no name, gives
// "Track n" as before, and the first chunk's name stays the song's.
TEST(MIDIDocumentAssemblerTest, ChunksAfterTheFirstKeepTheirOwnNames)
{
    // A null name means that no name event is written, so the last chunk below is unnamed rather
    // than named with an empty text.
    const auto named = [](const QString &name, int pitch) {
        SmfTrack track = SmfTrack().note(0, 480, pitch).note(480, 480, pitch + 2);
        return name.isNull() ? track : track.name(name);
    };
    const QList<SmfTrack> chunks = {
        SmfTrack().name(QStringLiteral(" 曲名 ")).tempo(0, 500'000),
        named(QStringLiteral(" メロディ "), 60),
        named(QStringLiteral("Track 9"), 62),
        named(QStringLiteral("Vocal"), 64),
        named(QString(), 66),
    };
    // "Track 9" becomes Track 3 because a placeholder is replaced by the chunk's own position.
    // "Vocal" is treated as a placeholder too and turns into Track 4. Outer spaces around a real
    // name are trimmed.
    const QStringList expected = {QStringLiteral("メロディ"), QStringLiteral("Track 3"),
                                  QStringLiteral("Track 4"), QStringLiteral("Track 5")};
    const MusicDocument document = parsed(smfFile(1, chunks), QStringLiteral("file"));
    EXPECT_EQ(document.title, QStringLiteral("曲名"));
    EXPECT_EQ(trackNames(document), expected);

    // What the writer writes, the reader names alike.
    const std::optional<QByteArray> written = MIDIFileWriter::write(document).bytes;
    ASSERT_TRUE(written);
    EXPECT_EQ(trackNames(parsed(*written)), expected);

    // An empty chunk keeps its name too; a format-0 file's one chunk names the song only.
    EXPECT_EQ(trackNames(parsed(smfFile(1, {SmfTrack(), SmfTrack().name(QStringLiteral("間奏")),
                                            named(QString(), 60)}))),
              (QStringList{QStringLiteral("間奏"), QStringLiteral("Track 3")}));
    const MusicDocument single = parsed(smfFile(0, {named(QStringLiteral("ソロ"), 60)}));
    EXPECT_EQ(single.title, QStringLiteral("ソロ"));
    EXPECT_EQ(trackNames(single), QStringList{QStringLiteral("Track 1")});
}

// A named chunk whose channels become parts gives each its channel, 1 to 16;
// without a name they are numbered as the tracks so far, as before.
TEST(MIDIDocumentAssemblerTest, ChannelsOfANamedChunkCarryItsNameAndTheirNumber)
{
    // Channel 0 carries a lyric on each note and channel 9 has drums between the beats, so the
    // chunk splits in two. Names show the channel one higher than the file stores it: 0 becomes
    // ch1 and 9 becomes ch10.
    const auto piano = [](const QString &name) {
        SmfTrack track;
        for (int i = 0; i < 4; ++i)
            track.note(i * 480, 480, 64 + i).lyric(i * 480, QStringLiteral("ら"));
        track.note(240, 240, 36, 9).note(720, 240, 38, 9).note(1200, 240, 36, 9);
        return name.isNull() ? track : track.name(name);
    };
    EXPECT_EQ(trackNames(parsed(smfFile(1, {SmfTrack(), piano(QStringLiteral("ピアノ"))}))),
              (QStringList{QStringLiteral("ピアノ ch1"), QStringLiteral("ピアノ ch10")}));
    // Unnamed parts count the tracks made so far, so they begin at Track 1 even though they come
    // from the second chunk.
    EXPECT_EQ(trackNames(parsed(smfFile(1, {SmfTrack(), piano(QString())}))),
              (QStringList{QStringLiteral("Track 1"), QStringLiteral("Track 2")}));
    // The placeholder "Track 2" is treated like a missing name, and no channel number is attached
    // to it.
    EXPECT_EQ(trackNames(parsed(smfFile(1, {SmfTrack(), piano(QStringLiteral("Track 2"))}))),
              (QStringList{QStringLiteral("Track 1"), QStringLiteral("Track 2")}));
}

TEST(MIDIDocumentAssemblerTest, AFileWithoutNotesFails)
{
    // Tempo and lyrics alone do not make a song: without a note the read fails instead of
    // returning a document without music.
    const QByteArray empty =
        smfFile(1, {SmfTrack().tempo(0, 500'000), SmfTrack().lyric(0, QStringLiteral("あ"))});
    EXPECT_EQ(MIDIFileParser::parse(empty, {}, false).error,
              MIDIParseError{MIDIParseError::Kind::noNotes});
    // The header announces three chunks but only one follows. The file also has no notes, yet the
    // error must name the cut-off, which is the more telling cause.
    QByteArray cut = test::header(1, 3, 480) + SmfTrack().tempo(0, 500'000).chunk();
    EXPECT_EQ(MIDIFileParser::parse(cut, {}, false).error,
              MIDIParseError{MIDIParseError::Kind::unexpectedEOF});
}

// A conductor chunk, `empty` chunks without notes, then `noted` chunks of
// one note each.
QByteArray chunks(int empty, int noted, const QList<SmfTrack> &more = {})
{
    // The conductor chunk yields no track, so the document should have empty + noted tracks plus
    // those that the extra chunks add.
    QList<SmfTrack> list{SmfTrack().tempo(0, 500'000)};
    for (int i = 0; i < empty; ++i)
        list.append(SmfTrack());
    for (int i = 0; i < noted; ++i)
        list.append(SmfTrack().note(0, 480, 60));
    return smfFile(1, list + more);
}

// Unended notes and lyrics all at tick 0: each sung note is a line, and so
// a track.
QByteArray stacked(int notes, int lyrics)
{
    SmfTrack track;
    // Notes beyond the number of lyrics share one further track: 1000 notes with 999 lyrics make
    // 999 sung lines and one remainder, 1000 tracks in all.
    for (int i = 0; i < notes; ++i)
        track.noteOn(0, 64);
    for (int i = 0; i < lyrics; ++i)
        track.lyric(0, QStringLiteral("あ"));
    return smfFile(0, {track});
}

// Melody and piano on two channels of one chunk: a part per channel.
SmfTrack twoChannels()
{
    // The lyric meets the note on channel 0, while the note on channel 1 starts 240 ticks later.
    // The chunk thus counts as two tracks, and 998 single-note chunks plus this one reach exactly
    // 1000.
    return SmfTrack().note(0, 480, 67).lyric(0, QStringLiteral("あ")).note(240, 240, 48, 1);
}

// The read stops once its tracks pass the song's limit, refused with the
// limit's own error; a file without a note is still told so.
TEST(MIDIDocumentAssemblerTest, TheTrackLimitStopsTheReadOnceItIsPassed)
{
    using Kind = MIDIParseError::Kind;
    // Rows come in pairs on either side of the limit of 1000 tracks, one pair for each way of
    // making tracks: note chunks, empty chunks, lyric lines and channels. Empty chunks count as
    // well, so 1000 of them leave no room for the one with a note. With 1001 empty chunks and no
    // note at all, noNotes takes precedence.
    const struct {
        const char *label;
        QByteArray file;
        std::variant<qsizetype, Kind> outcome; // the tracks, or the error
    } rows[] = {
        {"as many note chunks as the limit", chunks(0, 1000), qsizetype(1000)},
        {"one note chunk more", chunks(0, 1001), Kind::tooManyTracks},
        {"empty chunks up to the limit", chunks(999, 1), qsizetype(1000)},
        {"empty chunks past the limit before the notes", chunks(1000, 1), Kind::tooManyTracks},
        {"empty chunks past the limit and no note", chunks(1001, 0), Kind::noNotes},
        {"stacked lyric lines up to the limit", stacked(1000, 999), qsizetype(1000)},
        {"one stacked lyric line more", stacked(1001, 1000), Kind::tooManyTracks},
        {"a part per channel up to the limit", chunks(0, 998, {twoChannels()}), qsizetype(1000)},
        {"a part per channel past the limit", chunks(0, 999, {twoChannels()}), Kind::tooManyTracks},
    };
    for (const auto &row : rows) {
        const MIDIImportResult result = MIDIFileParser::parse(row.file, {}, false);
        // get_if returns null when the row holds an error, so the type stored in outcome decides
        // which checks run.
        if (const auto *tracks = std::get_if<qsizetype>(&row.outcome)) {
            // A refusal here has no document to look into, so the test stops before the next line
            // reads its tracks.
            ASSERT_TRUE(result.ok()) << row.label;
            EXPECT_EQ(result.document->tracks.size(), *tracks) << row.label;
        } else {
            EXPECT_FALSE(result.ok()) << row.label;
            EXPECT_EQ(result.error, MIDIParseError{std::get<Kind>(row.outcome)}) << row.label;
        }
    }
}

} // namespace
} // namespace orvel
