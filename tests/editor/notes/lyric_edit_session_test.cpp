/*
 * Types lyrics into one note through an edit session and checks what reaches the document, the
 * dirty flag and the undo stack. The fixture gives every test an unmodified two-track song whose
 * first note sings あ, so whatever the assertions find was left by the sessions under test.
 */
#include "editor/notes/lyric_edit_session.h"

#include "editor/editor_fixture.h"

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

class LyricEditSessionTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        a = note(0, 480, 60, QStringLiteral("あ"));
        model().setDocument(song({track({a}), track({note(0, 480, 62)})}));
        model().resetUndoHistory();
        model().setIsDirty(false);
    }
    QString lyric() { return model().document().tracks[0].notes.at(0).lyric; }

    NoteEvent a;
};

TEST_F(LyricEditSessionTest, TheOpeningTextWritesNothingAndTypingIsOneStep)
{
    LyricEditSession session(a.id);
    EXPECT_FALSE(session.apply(model(), QStringLiteral("あ")));
    EXPECT_FALSE(model().isDirty());
    EXPECT_TRUE(model().undoStack().isEmpty());

    EXPECT_TRUE(session.apply(model(), QStringLiteral("か")));
    EXPECT_TRUE(session.apply(model(), QStringLiteral("かい")));
    EXPECT_TRUE(session.apply(model(), QString()));
    EXPECT_EQ(lyric(), QString());
    EXPECT_TRUE(model().isDirty());
    // The three writes share one step that holds the lyric from before the first of them, so a
    // single undo goes from the empty text straight back to あ.
    ASSERT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(model().undoStack().first().label, QStringLiteral("編集"));
    model().undo();
    EXPECT_EQ(lyric(), QStringLiteral("あ"));

    // A new session records its own step.
    LyricEditSession next(a.id);
    next.apply(model(), QStringLiteral("さ"));
    // The undo emptied the stack, so this one entry is the second session's.
    EXPECT_EQ(model().undoStack().size(), 1);
}

TEST_F(LyricEditSessionTest, ANoteOutsideTheCurrentTrackIsLeftAlone)
{
    // The id is a real note's, but it lies on track 0 while track 1 is current.
    LyricEditSession session(a.id);
    model().setCurrentTrackIndex(1);
    EXPECT_FALSE(session.apply(model(), QStringLiteral("か")));
    model().setCurrentTrackIndex(0);
    LyricEditSession gone(QUuid::createUuid());
    EXPECT_FALSE(gone.apply(model(), QStringLiteral("か")));
    EXPECT_EQ(lyric(), QStringLiteral("あ"));
    EXPECT_FALSE(model().isDirty());
    EXPECT_TRUE(model().undoStack().isEmpty());
}

} // namespace
} // namespace orvel
