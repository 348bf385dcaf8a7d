/*
 * Checks the notices raised when one note carries several syllables, joined either by the mark ‿
 * in its lyric or from several lyric events. Each notice shows the syllables with ・ between them,
 * and its fix lists depend on the track index, since a split has to add notes to a track.
 * joinElisions changes the lyrics in place, while twoLyricsNotices reads const notes and a list of
 * each note's parts.
 */
#include "import/midi/midi_syllable_notices.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Fixes = MIDIPendingNotice::Fixes;

TEST(MIDISyllableNoticesTest, ElisionsAreJoinedAndOfferAnEvenSplit)
{
    QList<NoteEvent> notes = {NoteEvent(960, 960, 62, 100, QStringLiteral("か‿い"))};
    const MIDIPendingNotices notices = MIDISyllableNotices::joinElisions(notes);
    EXPECT_EQ(notes[0].lyric, QStringLiteral("かい"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].kind.key, QStringLiteral("elision"));
    EXPECT_EQ(notices[0].text, QStringLiteral("か・い"));
    EXPECT_EQ(notices[0].tick, 960);
    // The note runs from 960 to 1920 and splits in half: か keeps the identifier and the first 480
    // ticks, and い becomes a new note at 1440 with the same pitch. The 3 passed in comes back as
    // the track to add to.
    const QUuid id = notes[0].id;
    EXPECT_EQ(notices[0].fixes(3),
              (Fixes{{SuggestionAction::keepAsIs()},
                     {SuggestionAction::setTiming({{id, 960, 480}}),
                      SuggestionAction::setLyrics({{id, QStringLiteral("か")}}),
                      SuggestionAction::addNotes(3, {{1440, 480, 62, QStringLiteral("い")}})}}));
    // Without the track the notes cannot be added: no split is offered.
    EXPECT_EQ(notices[0].fixes(std::nullopt), (Fixes{{SuggestionAction::keepAsIs()}}));
}

TEST(MIDISyllableNoticesTest, ElisionsThatAreNotSeveralSungSyllablesStayAsWritten)
{
    // In the first two lyrics only one part holds text once blank parts are set aside. The mark
    // then stays in the lyric and no notice is raised.
    for (const QString &lyric :
         {QStringLiteral("か‿"), QStringLiteral("‿か‿ "), QStringLiteral("きゃきゃ‿きゃきゃ‿か")}) {
        QList<NoteEvent> notes = {NoteEvent(0, 480, 60, 100, lyric)};
        EXPECT_TRUE(MIDISyllableNotices::joinElisions(notes).isEmpty()) << lyric.toStdString();
        EXPECT_EQ(notes[0].lyric, lyric);
    }
}

TEST(MIDISyllableNoticesTest, JoinedLyricEventsOfferToMoveTheGraceSyllablesBack)
{
    struct Case {
        const char *name;
        int64_t duration;
        QStringList parts;
        QList<NoteSpec> added;
        NoteTimingEdit timing; // of the note itself (its id filled in below)
    };
    // The earlier parts take their time from the front of the note and its end stays put: 120 +
    // 360 = 480. Three ticks cannot hold sixteenths of 120, so each part gets one tick and the
    // note itself starts at 2 with 1 left.
    const Case cases[] = {
        {"a quarter with two parts: a sixteenth before it",
         480,
         {QStringLiteral("か"), QStringLiteral("い")},
         {{0, 120, 60, QStringLiteral("か")}},
         {{}, 120, 360}},
        {"a three-tick note with three parts",
         3,
         {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う")},
         {{0, 1, 60, QStringLiteral("あ")}, {1, 1, 60, QStringLiteral("い")}},
         {{}, 2, 1}},
    };
    for (const Case &c : cases) {
        const QList<NoteEvent> notes = {NoteEvent(0, c.duration, 60, 100, c.parts.join(QString()))};
        const MIDIPendingNotices notices =
            MIDISyllableNotices::twoLyricsNotices({{notes[0].id, c.parts}}, notes, 480);
        ASSERT_EQ(notices.size(), 1) << c.name;
        EXPECT_EQ(notices[0].kind.key, QStringLiteral("twoLyricsOnOneNote"));
        EXPECT_EQ(notices[0].text, c.parts.join(QStringLiteral("・")));
        const NoteTimingEdit timing{notes[0].id, c.timing.tick, c.timing.duration};
        EXPECT_EQ(notices[0].fixes(0),
                  (Fixes{{SuggestionAction::setTiming({timing}),
                          SuggestionAction::setLyrics({{notes[0].id, c.parts.last()}}),
                          SuggestionAction::addNotes(0, c.added)},
                         {SuggestionAction::keepAsIs()}}))
            << c.name;
        // Without a track the first button has nothing to do and is not offered.
        EXPECT_EQ(notices[0].fixes(std::nullopt), (Fixes{{}, {SuggestionAction::keepAsIs()}}));
    }

    // A record whose note is not in the list yields no notice.
    const QList<NoteEvent> other = {NoteEvent(0, 480, 60)};
    EXPECT_TRUE(MIDISyllableNotices::twoLyricsNotices(
                    {{QUuid::createUuid(), {QStringLiteral("a"), QStringLiteral("b")}}}, other, 480)
                    .isEmpty());
}

} // namespace
} // namespace orvel
