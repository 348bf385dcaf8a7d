// The arrangement's rows inside the main window's view: the tutorial's
// anchors on the first track, the splitter, and edits from a card or a lane
// undone in one step each.
#include "app/ui/piano_roll_window/arrangement_track_row.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/voices/track_voice_panel.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/arrange_splitter.h"
#include "editor/ui/arrangement/track_header_card.h"
#include "editor/ui/arrangement/track_lane_view.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QMouseEvent>

#include <cmath>

using namespace orvel;

namespace {

// Each test gets its own state, a song of three one-note tracks named T0 to T2, and a visible view
// built on them. Tests change the song through the view's widgets or through model(), then look
// the rows up again, because an edit can shift a track's index or take its row away. The language
// is fixed to Japanese, since the menu test picks items by their Japanese text.
class ArrangementTrackRowTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The language object is shared by the whole process, so the value found here is put back
        // in TearDown for the tests that follow.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        state->setShowHome(false);
        MusicDocument song;
        song.tracks.clear(); // a new song starts with a track of its own
        // Track i gets one note at tick 480 * i with pitch 60 + i, so T1 has its note at 480 with
        // pitch 61.
        for (int i = 0; i < 3; ++i) {
            MusicTrack track;
            track.name = QStringLiteral("T%1").arg(i);
            track.notes = {NoteEvent(480 * i, 480, 60 + i, 100, QStringLiteral("ら"))};
            song.tracks.append(track);
        }
        // The song is in the model before the view is built, so the view starts from these three
        // tracks.
        model().setDocument(song);
        view = std::make_unique<PianoRollView>(*state);
        view->resize(1000, 600);
        view->show();
        // Lets the queued show and layout events run, since tests read widget positions and sizes
        // straight away.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The view was given a reference to the state, so it is destroyed while the state still
        // exists, and before the language changes under it.
        view.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }
    // Goes from the index to the track's id in the song as it is now, so the same index can give
    // another row after an edit. The index must be within the track list.
    ArrangementTrackRow *row(qsizetype index)
    {
        return qobject_cast<ArrangementTrackRow *>(view->row(model().document().tracks.at(index).id));
    }

    // The lookup for tests that move tracks about: an id stays with its track while indexes shift.
    // The result is null when the view has no such row.
    ArrangementTrackRow *rowOf(const QUuid &trackID)
    {
        return qobject_cast<ArrangementTrackRow *>(view->row(trackID));
    }
    // Returns a copy of the track as it is at the call, or nothing once the track has left the
    // song.
    std::optional<MusicTrack> trackOf(const QUuid &trackID)
    {
        for (const MusicTrack &track : model().document().tracks)
            if (track.id == trackID)
                return track;
        return std::nullopt;
    }
    // Keeps the event loop turning until the condition holds, so timers and animations advance.
    // The condition is tested first, so one that already holds returns at once; the time is a
    // limit for slow machines and not a delay.
    static bool waitFor(const std::function<bool()> &condition, int ms = 30'000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() >= ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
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
    EXPECT_FALSE(row(1)->card()->voiceButton()->property("orvelTutorialAnchor").isValid());

    // T1 becomes the first track here, so its row, made without the voice anchor, now has to carry
    // both.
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
    // Positions are in the splitter's own coordinates: from x = 2 to x = 42 is a drag of 40 to the
    // right, the amount the column must grow by.
    const QPointF at(2, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, splitter->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    const QPointF to(42, 40);
    // A move names no button of its own; the held left button is given in the buttons argument, as
    // Qt does for a drag.
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    EXPECT_DOUBLE_EQ(view->columnWidth(), before + 40);
    // The drag was on the second row's splitter, yet the first row's card follows, because the
    // view has one column width. The card is 12 narrower than the column: a column of 300 gives
    // 288.
    EXPECT_EQ(row(0)->card()->width(), static_cast<int>(before + 40) - 12);

    row(2)->card()->voiceButton()->click();
    EXPECT_EQ(model().expandedVoiceTrackID(), std::optional<QUuid>(model().document().tracks[2].id));
    row(2)->card()->voiceButton()->click();
    EXPECT_FALSE(model().expandedVoiceTrackID());
}

TEST_F(ArrangementTrackRowTest, TheSplittersSpanTheGapsBetweenRowsAsOneLine)
{
    // A voice list open under the middle card makes that row taller.
    row(1)->card()->voiceButton()->click();
    // Runs the layout once and does not wait for the opening motion to end, so the rows may be
    // measured while the list is still growing.
    QCoreApplication::processEvents();
    QWidget *content = row(0)->parentWidget();
    // Widgets of different rows have different parents, so each rectangle is mapped into the rows'
    // common parent before it is compared.
    const auto placed = [content](QWidget *w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRect splitter = placed(row(i)->splitter());
        EXPECT_EQ(splitter.left(), int(std::lround(view->columnWidth())));
        EXPECT_EQ(splitter.width(), PianoRollView::kSplitterGap);
        // QRect::right() is the last column inside the rectangle, hence the + 1: a splitter at 200
        // that is 5 wide ends at 204, and the lane starts at 205.
        EXPECT_EQ(placed(row(i)->lane()).left(), splitter.right() + 1);
        // From the top of the row's card to 6 points below the row's content.
        QRect contentOfRow = placed(row(i)->card()).united(placed(row(i)->lane()));
        if (row(i)->voicePanel())
            contentOfRow = contentOfRow.united(placed(row(i)->voicePanel()));
        EXPECT_EQ(splitter.top(), contentOfRow.top());
        // With content ending at 99 and a spacing of 6, the splitter ends at 105 and the next one
        // must start at 106.
        EXPECT_EQ(splitter.bottom(), contentOfRow.bottom() + PianoRollView::kRowSpacing);
        if (i + 1 < 3) {
            const QRect next = placed(row(i + 1)->splitter());
            EXPECT_EQ(next.top(), splitter.bottom() + 1) << "no break in the line";
            EXPECT_EQ(next.left(), splitter.left());
        }
    }
    // Confirms that the loop really measured a row with an open list.
    EXPECT_TRUE(row(1)->voicePanel());
}

// The voice list under a card belongs to its track wherever the track
// moves: a pick after tracks above it came and went gives that track the
// voice. When the track goes, the list closes and an undo does not bring it
// back open. It opens and closes growing and fading over 0.18 s.
TEST_F(ArrangementTrackRowTest, TheVoiceListFollowsItsTrackAndClosesWhenItGoes)
{
    // Kept as an id because the edits below move this track from index 1 to index 2.
    const QUuid second = model().document().tracks[1].id;
    rowOf(second)->card()->voiceButton()->click();
    auto *panel = qobject_cast<TrackVoicePanel *>(rowOf(second)->voicePanel());
    ASSERT_TRUE(panel);
    QAbstractAnimation *opening = rowOf(second)->voicePanelMotion();
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->duration(), 180);
    EXPECT_EQ(opening->state(), QAbstractAnimation::Running);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect());
    ASSERT_TRUE(fade);
    // Read straight after the click with no events processed in between, so the motion is still
    // near its start.
    EXPECT_LT(fade->opacity(), 0.5);
    EXPECT_LT(panel->maximumHeight(), panel->sizeHint().height());
    ASSERT_TRUE(waitFor([&] { return !rowOf(second)->voicePanelMotion(); }));
    EXPECT_FALSE(panel->graphicsEffect()) << "open, the list draws without the fade";
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the limit used for growing is gone.
    EXPECT_EQ(panel->maximumHeight(), QWIDGETSIZE_MAX) << "and follows its own size again";

    // The order becomes T0, its copy, T1, T2. Index 3 is then T2, and deleting it leaves T1 last,
    // at index 2.
    ASSERT_TRUE(model().duplicateTrack(0)); // a copy of the first track above the list's
    model().deleteTrack(3);                 // the old third track, below it
    QCoreApplication::processEvents();
    ASSERT_EQ(model().document().tracks[2].id, second);
    // The same panel object must survive the edits; a new one would leave the pointer used below
    // dangling.
    ASSERT_EQ(rowOf(second)->voicePanel(), panel);
    panel->pick(QStringLiteral("TestVoiceB"));
    EXPECT_EQ(trackOf(second)->characterName, QStringLiteral("TestVoiceB"));
    // A pick stored by the old index 1 would land on the copy of T0, which this loop would catch.
    for (const MusicTrack &track : model().document().tracks)
        if (track.id != second)
            EXPECT_NE(track.characterName, QStringLiteral("TestVoiceB")) << track.name.toStdString();
    EXPECT_EQ(model().currentTrackIndex(), 2);
    EXPECT_FALSE(model().expandedVoiceTrackID()) << "a pick closes the list";
    EXPECT_FALSE(rowOf(second)->voicePanel());
    // From here the panel is reachable only as the closing one: voicePanel() is null at once,
    // while the widget stays until its motion ends.
    ASSERT_TRUE(rowOf(second)->closingVoicePanel());
    ASSERT_TRUE(rowOf(second)->voicePanelMotion());
    EXPECT_EQ(rowOf(second)->voicePanelMotion()->duration(), 180);
    ASSERT_TRUE(waitFor([&] { return !rowOf(second)->closingVoicePanel(); }));

    rowOf(second)->card()->voiceButton()->click();
    ASSERT_TRUE(rowOf(second)->voicePanel());
    model().deleteTrack(2);
    ASSERT_FALSE(trackOf(second));
    // Waits on the event loop, since the open list's id need not be cleared within the delete
    // itself.
    ASSERT_TRUE(waitFor([&] { return !model().expandedVoiceTrackID(); }));
    model().undo();
    QCoreApplication::processEvents();
    // The undo restores the track under its old id, so an id left in the model would have opened
    // the list again.
    ASSERT_TRUE(rowOf(second));
    EXPECT_FALSE(rowOf(second)->voicePanel());
}

TEST_F(ArrangementTrackRowTest, RenameDuplicateAndDeleteAreOneUndoStepEach)
{
    auto names = [&] {
        QStringList list;
        for (const MusicTrack &track : model().document().tracks)
            list.append(track.name);
        return list;
    };
    const QStringList before = names();
    ASSERT_EQ(before, (QStringList{QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2")}));

    TrackHeaderCard *card = row(1)->card();
    card->startRename();
    card->nameField()->setText(QStringLiteral("Alto"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(card->nameField(), &enter);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("T0"), QStringLiteral("Alto"), QStringLiteral("T2")}));
    // Must hold before the undo below: with more than one step, a single undo would not bring the
    // old names back.
    ASSERT_EQ(model().undoStack().size(), 1);
    model().undo();
    EXPECT_EQ(names(), before);

    // The same items from the card's menu and from the lane's.
    struct Case
    {
        bool fromLane;
        const char *item;
        qsizetype tracksAfter;
    };
    const Case cases[] = {{false, "トラックを複製", 4}, {false, "トラックを削除", 2},
                          {true, "トラックを複製", 4}, {true, "トラックを削除", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fromLane ? "lane " : "card ") + c.item);
        const QString item = QString::fromUtf8(c.item);
        // Takes the place of showing the menu, which would wait for a user, and triggers the item
        // whose text matches. The text is captured by value because the card or lane keeps this
        // function after the loop turn ends.
        auto choose = [item](QMenu &menu, const QPoint &) {
            for (QAction *action : menu.actions())
                if (action->text() == item)
                    action->trigger();
        };
        QWidget *target = nullptr;
        if (c.fromLane) {
            row(1)->lane()->presentMenu = choose;
            target = row(1)->lane();
        } else {
            row(1)->card()->presentMenu = choose;
            target = row(1)->card();
        }
        // Counted anew for each case, so the check is for exactly one added step whatever the
        // stack held before.
        const qsizetype steps = model().undoStack().size();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), target->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
        EXPECT_EQ(model().document().tracks.size(), c.tracksAfter);
        EXPECT_EQ(view->rowOrder().size(), c.tracksAfter);
        EXPECT_EQ(model().undoStack().size(), steps + 1);
        model().undo();
        QCoreApplication::processEvents();
        // Names are compared in order, so undoing a delete must also put the track back in its old
        // place.
        EXPECT_EQ(names(), before);
        EXPECT_EQ(view->rowOrder().size(), 3);
    }
}

} // namespace
