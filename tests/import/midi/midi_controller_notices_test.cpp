/*
 * Checks which notices controllerNotices raises for pitch bend and modulation acting on a note,
 * and which fixes a notice offers. noticesFor builds a one-note raw track with a matching music
 * track, runs the pass and flattens each notice to its key and text, so that a table of controller
 * lists can be compared as strings. The two track lists go in side by side, with the music track
 * taking its notes from the raw one.
 */
#include "import/midi/midi_controller_notices.h"

#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Value = MIDIChannelControls::Value;
using Range = MIDIChannelControls::Range;

// One note from tick 480 to 960 on channel 0 under the given controllers;
// what the pass says about it.
QStringList noticesFor(const MIDIChannelControls &controls, bool muted = false)
{
    MIDIRawTrack raw;
    raw.notes = {NoteEvent(480, 480, 60)};
    raw.channels = {0};
    raw.controls.insert(0, controls);
    MusicTrack track;
    track.notes = raw.notes;
    track.isMuted = muted;
    QStringList out;
    for (const MIDIPendingNotice &notice :
         MIDIControllerNotices::controllerNotices({track}, {raw})) {
        // The space is added even when a notice has no text, so such a notice would end in a
        // blank.
        out.append(notice.kind.key + u' ' + notice.text.value_or(QString()));
        EXPECT_EQ(notice.noteID, raw.notes[0].id);
        EXPECT_EQ(notice.tick, 480);
    }
    return out;
}

TEST(MIDIControllerNoticesTest, SteadyWholeSemitoneBendsOfferATransposeOthersAreReported)
{
    const QString bend = AppLanguage::shared().localized(QStringLiteral("ピッチベンド"));
    const QString modulation = AppLanguage::shared().localized(QStringLiteral("モジュレーション"));
    struct Case {
        const char *name;
        MIDIChannelControls controls;
        QStringList notices;
    };
    // Rows give bends, modulation and bend ranges, in that order, as pairs of tick and value. The
    // shift in semitones is bend / 8192 × range, with a range of 2 unless one is set: 4096 gives
    // 1, -8192 at range 12 gives -12, 8191 gives 1.9998 and passes as 2, and 2048 gives 0.5, which
    // no transpose can express.
    const Case cases[] = {
        {"+4096 with the default range",
         {{{0, 4096}}, {}, {}},
         {QStringLiteral("pitchOffsetWhole +1")}},
        {"-8192 with a range of 12",
         {{{0, -8192}}, {}, {{0, 12.0}}},
         {QStringLiteral("pitchOffsetWhole -12")}},
        {"+8191 rounds to 2 within 0.05",
         {{{480, 8191}}, {}, {}},
         {QStringLiteral("pitchOffsetWhole +2")}},
        {"+2048 is half a semitone",
         {{{0, 2048}}, {}, {}},
         {QStringLiteral("synthParameters ") + bend}},
        {"+100 rounds to 0", {{{0, 100}}, {}, {}}, {QStringLiteral("synthParameters ") + bend}},
        {"a bend that moves inside the note",
         {{{0, 0}, {600, 300}}, {}, {}},
         {QStringLiteral("synthParameters ") + bend}},
        {"a bend that returns to 0 inside the note",
         {{{0, 4096}, {700, 0}}, {}, {}},
         {QStringLiteral("synthParameters ") + bend}},
        {"a bend at the note's end is outside it", {{{0, 0}, {960, 4096}}, {}, {}}, {}},
        {"a range set after the start does not apply",
         {{{0, 4096}}, {}, {{600, 12.0}}},
         {QStringLiteral("pitchOffsetWhole +1")}},
        {"modulation inside the note",
         {{}, {{0, 0}, {700, 64}}, {}},
         {QStringLiteral("synthParameters ") + modulation}},
        {"a moving bend and modulation: two places",
         {{{0, 0}, {600, 300}}, {{0, 10}}, {}},
         {QStringLiteral("synthParameters ") + bend,
          QStringLiteral("synthParameters ") + modulation}},
        {"only a range", {{}, {}, {{0, 12.0}}}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noticesFor(c.controls), c.notices) << c.name;

    // Unmuted, these controllers would be reported as in the rows above, so the empty list comes
    // from the mute flag.
    EXPECT_TRUE(noticesFor({{{0, 4096}}, {{0, 64}}, {}}, true).isEmpty()); // a muted track
}

TEST(MIDIControllerNoticesTest, TheTransposeFixMovesTheNoteByTheBend)
{
    MIDIRawTrack raw;
    raw.notes = {NoteEvent(0, 480, 60)};
    raw.channels = {3};
    // The key must equal the note's entry in raw.channels, as controls are kept per channel.
    raw.controls[3].bends = {{0, -4096}};
    MusicTrack track;
    track.notes = raw.notes;
    const MIDIPendingNotices notices = MIDIControllerNotices::controllerNotices({track}, {raw});
    ASSERT_EQ(notices.size(), 1);
    // -4096 at the default range is one semitone down, hence the -1 in the first fix.
    EXPECT_EQ(notices[0].fixes(std::nullopt),
              (MIDIPendingNotice::Fixes{{SuggestionAction::transposeNotes({raw.notes[0].id}, -1)},
                                        {SuggestionAction::keepAsIs()}}));
}

} // namespace
} // namespace orvel
