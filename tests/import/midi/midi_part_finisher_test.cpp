/*
 * Builds small parts from literal notes and lyrics, runs them through MIDIPartFinisher and
 * compares the tracks and pending notices with written-out expectations. Tracks are flattened to
 * one string and notices to their kind keys, so order counts in both. A notice's fix lists come
 * from a function that takes a track index or none, and it is called both ways. The search for
 * chord companions and the closing of small gaps are also run alone on a bare list.
 */
#include "import/midi/midi_part_finisher.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Part = MIDIPartFinisher::Part;
using Fixes = MIDIPendingNotice::Fixes;

struct FinisherN {
    int64_t tick;
    int64_t duration;
    int64_t pitch;
};

// Notes are numbered as listed, so listing order stands for the order they were struck, whatever
// their ticks. Lyrics carry their list position too, which tells two lyrics on one tick apart.
Part partOf(const QList<FinisherN> &notes, const QList<std::pair<int64_t, const char *>> &lyrics,
            bool undecided = false)
{
    Part part;
    part.name = QStringLiteral("P");
    for (const FinisherN &n : notes) {
        part.notes.append(NoteEvent(n.tick, n.duration, n.pitch));
        part.onOrder.append(part.onOrder.size());
    }
    for (const auto &[tick, text] : lyrics)
        part.lyrics.append({tick, QString::fromUtf8(text), part.lyrics.size()});
    part.channelUndecided = undecided;
    return part;
}

// Writes a track as name:start+length=lyric, for example P:0+240=あ 480+480=い, with (muted) after
// the name and a bar between tracks. Pitch is not part of the text.
QString trackSummary(const QList<MusicTrack> &tracks)
{
    QStringList out;
    for (const MusicTrack &track : tracks) {
        QStringList notes;
        for (const NoteEvent &note : track.notes)
            notes.append(QString::number(note.tick) + u'+' + QString::number(note.duration) +
                         (note.lyric.isEmpty() ? QString() : u'=' + note.lyric));
        out.append(track.name + (track.isMuted ? QStringLiteral("(muted)") : QString()) + u':' +
                   notes.join(u' '));
    }
    return out.join(QStringLiteral(" | "));
}

QStringList kindsOf(const MIDIPendingNotices &pending)
{
    QStringList kinds;
    for (const MIDIPendingNotice &notice : pending)
        kinds.append(notice.kind.key);
    return kinds;
}

TEST(MIDIPartFinisherTest, APartWithoutLyricsIsOneTrack)
{
    MIDIPendingNotices pending;
    const QList<MusicTrack> tracks =
        MIDIPartFinisher::makeTracks(partOf({{480, 100, 60}, {0, 100, 62}}, {}), pending).value();
    EXPECT_EQ(trackSummary(tracks), QStringLiteral("P:0+100 480+100"));
    EXPECT_TRUE(pending.isEmpty());
}

TEST(MIDIPartFinisherTest, AnUndecidedPartStaysOneTrack)
{
    // Two sung pairs overlap in full, at 0 and at 480, which is otherwise enough to split a part
    // into two lines. The channelUndecided flag holds them on one track, and that track is not
    // muted.
    MIDIPendingNotices pending;
    const Part part = partOf({{0, 480, 67}, {0, 480, 60}, {480, 480, 67}, {480, 480, 60}},
                             {{0, "あ"}, {0, "か"}, {480, "い"}, {480, "き"}}, true);
    const QList<MusicTrack> tracks = MIDIPartFinisher::makeTracks(part, pending).value();
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_FALSE(tracks[0].isMuted);
}

// The part of four tracks below, with room for fewer: nothing is made and
// nothing raised, whether the lines alone or the moved chord notes pass it.
TEST(MIDIPartFinisherTest, APartNeedingMoreTracksThanThereIsRoomForMakesNone)
{
    Part part = partOf(
        {{0, 240, 72}, {200, 40, 64}, {0, 480, 60}, {480, 480, 72}, {480, 240, 60}, {720, 240, 59}},
        {{0, "あ"}, {0, "か"}, {480, "い"}, {480, "き"}});
    // Four tracks are needed: the main line, its chord note, the second line and that line's
    // silent note. The lines by themselves need three, so at room 3 it is the moved chord note
    // that goes over the limit.
    for (qsizetype room = 0; room <= 4; ++room) {
        part.trackRoom = room;
        MIDIPendingNotices pending;
        const std::optional<QList<MusicTrack>> tracks = MIDIPartFinisher::makeTracks(part, pending);
        if (room < 4) {
            EXPECT_FALSE(tracks) << room;
            EXPECT_TRUE(pending.isEmpty()) << room;
        } else {
            ASSERT_TRUE(tracks);
            EXPECT_EQ(tracks->size(), 4);
        }
    }
    Part plain = partOf({{0, 480, 60}}, {});
    plain.trackRoom = 0;
    MIDIPendingNotices pending;
    EXPECT_FALSE(MIDIPartFinisher::makeTracks(plain, pending));
}

// Two sung lines and a struck chord on the main one: the main line, its
// chord companions, the second line, and the lyric-less notes of the second
// line, in that order.
TEST(MIDIPartFinisherTest, SeparatedLinesAndMovedChordNotesBecomeTracksInOrder)
{
    MIDIPendingNotices pending;
    const Part part = partOf(
        {
            {0, 240, 72},   // main line, with a rolled chord under it
            {200, 40, 64},  // companion: starts just after, ends with it
            {0, 480, 60},   // second line
            {480, 480, 72}, // main line
            {480, 240, 60}, // second line
            {720, 240, 59}, // second line, no lyric
        },
        {{0, "あ"}, {0, "か"}, {480, "い"}, {480, "き"}});
    const QList<MusicTrack> tracks = MIDIPartFinisher::makeTracks(part, pending).value();
    const QString accompaniment = MIDIPartFinisher::accompanimentName();
    EXPECT_EQ(trackSummary(tracks),
              QStringLiteral("P:0+240=あ 480+480=い | ") + accompaniment +
                  QStringLiteral("(muted):200+40 | P（2）:0+480=か 480+240=き | ") + accompaniment +
                  QStringLiteral("(muted):720+240"));
    EXPECT_EQ(kindsOf(pending), (QStringList{QStringLiteral("midiArpeggioMoved"),
                                             QStringLiteral("midiTwoMelodiesSplit")}));
    const MIDIPendingNotice &split = pending.last();
    EXPECT_EQ(split.trackID, tracks[0].id);
    EXPECT_EQ(split.count, 2);
    // The index passed in is where notes are added back; removal goes by note identifier. The
    // third list undoes the split: it takes か and き off the second line's track and adds them to
    // track 0 with the same start, length, pitch and lyric.
    const Fixes fixes = split.fixes(0);
    ASSERT_EQ(fixes.size(), 3);
    EXPECT_EQ(fixes[2],
              (QList<SuggestionAction>{
                  SuggestionAction::removeNotes({tracks[2].notes[0].id, tracks[2].notes[1].id}),
                  SuggestionAction::addNotes(0, {{0, 480, 60, QStringLiteral("か")},
                                                 {480, 240, 60, QStringLiteral("き")}})}));
    // Without the track the merge back has nowhere to go and is not offered.
    EXPECT_EQ(split.fixes(std::nullopt).size(), 2);
    // "Undo" of the moved chord notes needs the track too.
    EXPECT_EQ(pending.first().fixes(std::nullopt).size(), 1);
    EXPECT_EQ(pending.first().fixes(1)[1],
              (QList<SuggestionAction>{SuggestionAction::removeNotes({tracks[1].notes[0].id}),
                                       SuggestionAction::addNotes(1, {{200, 40, 64, QString()}})}));
}

TEST(MIDIPartFinisherTest, ArpeggioCompanionsStartJustAfterAndEndWithTheSungNote)
{
    // With 480 ticks to a quarter, a companion may end up to 60 before the sung note. あ ends at
    // 480, so ends at 470 and 480 qualify, while 400 is 80 short. か is itself sung, so it is not a
    // companion of あ.
    QList<NoteEvent> line = {NoteEvent(0, 480, 72, 100, QStringLiteral("あ")),
                             NoteEvent(30, 440, 60),  // ends at 470: within 60 of 480
                             NoteEvent(240, 230, 64), // ends at 470
                             NoteEvent(0, 470, 55),   // starts with it: not a companion
                             NoteEvent(100, 300, 67), // ends at 400: too early
                             NoteEvent(60, 420, 62, 100, QStringLiteral("か")),
                             NoteEvent(90, 390, 48)}; // would fit か too, but あ takes it first
    const QList<MIDIPartFinisher::Companions> found =
        MIDIPartFinisher::findArpeggioCompanions(line, 480);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].first.id, line[0].id);
    QList<QUuid> ids;
    for (const NoteEvent &note : found[0].second)
        ids.append(note.id);
    // Companions come in order of start, 30, 90, 240, not in list order, which would be 1, 2, 6.
    EXPECT_EQ(ids, (QList<QUuid>{line[1].id, line[6].id, line[2].id}));
}

TEST(MIDIPartFinisherTest, TinyGapsAreClosedUpToAThirtySecond)
{
    // The limit is 60 ticks, an eighth of a quarter. Note 0 ends at 470 and is stretched by 10 to
    // the next later start, 480; note 1 starts together with it and does not count as next. Note 3
    // ends at 1379, 61 before 1440. The last note has no later start to reach.
    QList<NoteEvent> line = {NoteEvent(0, 470, 60), NoteEvent(0, 480, 64), NoteEvent(480, 480, 60),
                             NoteEvent(960, 419, 62), NoteEvent(1440, 10, 60)};
    const QList<qsizetype> lengthened = MIDIPartFinisher::closeTinyGaps(line, 480);
    ASSERT_EQ(lengthened.size(), 1);
    EXPECT_EQ(line.at(lengthened[0]).id, line[0].id);
    EXPECT_EQ(line[0].duration, 480);
    EXPECT_EQ(line[1].duration, 480);
    EXPECT_EQ(line[3].duration, 419); // a gap of 61 stays
}

TEST(MIDIPartFinisherTest, PlacementNoticesWithoutANoteGoToThePartsFirstTrack)
{
    // The lyric at 960 falls in the silence between 480 and 1500, so its notice has no note to be
    // filed by and must carry the track instead.
    MIDIPendingNotices pending;
    const Part part =
        partOf({{0, 480, 60}, {1500, 480, 62}}, {{0, "か"}, {960, "い"}, {1000, "う"}});
    const QList<MusicTrack> tracks = MIDIPartFinisher::makeTracks(part, pending).value();
    ASSERT_FALSE(pending.isEmpty());
    for (const MIDIPendingNotice &notice : pending) {
        if (notice.kind.key == QStringLiteral("lyricOnRest")) {
            EXPECT_FALSE(notice.noteID);
            EXPECT_EQ(notice.trackID, tracks[0].id);
        }
    }
    // Without this the loop above could pass having met no such notice.
    EXPECT_TRUE(kindsOf(pending).contains(QStringLiteral("lyricOnRest")));
}

} // namespace
} // namespace orvel
