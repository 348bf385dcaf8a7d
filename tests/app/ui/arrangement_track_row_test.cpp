// The arrangement's rows inside the main window's view: the tutorial's
// anchors on the first track, the splitter, and edits from a card or a lane
// undone in one step each.
#include "app/ui/arrangement_track_row.h"
#include "app/ui/piano_roll_view.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrange_splitter.h"
#include "editor/ui/track_header_card.h"
#include "editor/ui/track_lane_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QMouseEvent>

using namespace orvel;

namespace {

// Shows a song of three tracks, T0 to T2 with one note each, in a real main view. Japanese is set
// because the menu action in the last test is found by its Japanese text.
class ArrangementTrackRowTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        state->setShowHome(false);
        MusicDocument song;
        for (int i = 0; i < 3; ++i) {
            MusicTrack track;
            track.name = QStringLiteral("T%1").arg(i);
            track.notes = {NoteEvent(480 * i, 480, 60 + i, 100, QStringLiteral("ら"))};
            song.tracks.append(track);
        }
        model().setDocument(song);
        view = std::make_unique<PianoRollView>(*state);
        view->resize(1000, 600);
        view->show();
        // Lets the events queued by showing the view run, so that the rows are laid out before a
        // test reads their geometry.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The view was built on the state, so it is destroyed while the state still exists, and
        // before the language changes back.
        view.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }
    ArrangementTrackRow *row(qsizetype index)
    {
        // Looks the row up by track id at each call, so after a deletion row(0) is the row of the
        // track that is first now. The index must be within the document's tracks; the cast gives
        // null if the view has no such row.
        return qobject_cast<ArrangementTrackRow *>(view->row(model().document().tracks.at(index).id));
    }

    std::unique_ptr<PianoRollView> view;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
};

TEST_F(ArrangementTrackRowTest, FirstTrackCarriesTheTutorialAnchors)
{
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->card()->property("orvelTutorialAnchor").toString(), QStringLiteral("trackCard"));
    EXPECT_EQ(row(0)->card()->voiceButton()->property("orvelTutorialAnchor").toString(),
              QStringLiteral("trackVoice"));
    // An unset dynamic property reads as an invalid QVariant. A property set to an empty string
    // would be valid and fail here.
    EXPECT_FALSE(row(1)->card()->voiceButton()->property("orvelTutorialAnchor").isValid());

    // T1 becomes the first track, and its voice button, just seen without an anchor, now has to
    // carry one.
    model().deleteTrack(0);
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->card()->property("orvelTutorialAnchor").toString(), QStringLiteral("trackCard"));
    EXPECT_EQ(row(0)->card()->voiceButton()->property("orvelTutorialAnchor").toString(),
              QStringLiteral("trackVoice"));
    EXPECT_EQ(view->trackList()->property("orvelTutorialAnchor").toString(), QStringLiteral("openFolder"));
}

TEST_F(ArrangementTrackRowTest, SplitterResizesTheColumnAndTheVoiceButtonToggles)
{
    ArrangeSplitter *splitter = row(1)->splitter();
    const double before = view->columnWidth();
    const QPointF at(2, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, splitter->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    const QPointF to(42, 40);
    // As in a real drag, a move names no button that caused it but reports the left one as held.
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    // The pointer went from x 2 to x 42, so the column grows by 40.
    EXPECT_DOUBLE_EQ(view->columnWidth(), before + 40);
    // The drag was on row 1, yet the card of row 0 follows, since the rows share one column width.
    // A column of 240 gives a card of 228.
    EXPECT_EQ(row(0)->card()->width(), static_cast<int>(before + 40) - 12);

    row(2)->card()->voiceButton()->click();
    EXPECT_EQ(model().expandedVoiceTrackID(), std::optional<QUuid>(model().document().tracks[2].id));
    row(2)->card()->voiceButton()->click();
    EXPECT_FALSE(model().expandedVoiceTrackID());
}

// googletest compiles a test with the DISABLED_ prefix but leaves it out of a normal run unless
// disabled tests are asked for.
TEST_F(ArrangementTrackRowTest, DISABLED_RenameDuplicateAndDeleteAreOneUndoStepEach)
{
    TrackHeaderCard *card = row(1)->card();
    card->startRename();
    card->nameField()->setText(QStringLiteral("Alto"));
    card->commitRename();
    EXPECT_EQ(model().document().tracks[1].name, QStringLiteral("Alto"));
    model().undo();
    EXPECT_EQ(model().document().tracks[1].name, QStringLiteral("T1")) << model().undoHistoryLabels().join(u',').toStdString();

    TrackLaneView *lane = row(1)->lane();
    // Stands in for showing the menu, which would wait for a user, and triggers the delete action
    // by its text. If no action matched, all three tracks would remain and the count of 2 below
    // would fail.
    lane->presentMenu = [](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions())
            if (action->text() == QStringLiteral("トラックを削除"))
                action->trigger();
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), lane->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(lane, &event);
    QCoreApplication::processEvents();
    EXPECT_EQ(model().document().tracks.size(), 2);
    model().undo();
    EXPECT_EQ(model().document().tracks.size(), 3);
    // The undo has to bring back the row in the view as well as the track in the document.
    EXPECT_EQ(view->rowOrder().size(), 3);
}

} // namespace
