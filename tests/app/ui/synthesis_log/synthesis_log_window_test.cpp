/*
 * Drives the synthesis log window from an app state and reads the result back from its widgets.
 * Progress, stage, outcome and the cancel action show in the view as soon as they are set, while
 * appended log lines reach the list and the diagnosis when the event loop turns. Tests therefore
 * call processEvents between an append and what they expect of it. The badge timers go through a
 * scheduler that the fixture supplies, so a test runs them by hand, in the order it wants.
 */
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"

#include "app/app_state_fixture.h"
#include "app/auxiliary_windows.h"
#include "app/ui/synthesis_log/synthesis_log_view.h"
#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "synthesis/bounded_synthesis_log.h"
#include "synthesis/ui/diagnosis_panel.h"
#include "synthesis/ui/synthesis_log_delegate.h"
#include "synthesis/ui/synthesis_log_list.h"
#include "synthesis/ui/synthesis_progress_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

namespace orvel {
namespace {

class SynthesisLogWindowTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The language is shared by the whole process and the tests compare Japanese texts, so it
        // is set before the state and the view are made.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
    }
    void TearDown() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // The badge timers wait for the test.
    SynthesisLogPanel::Scheduler scheduler()
    {
        // Nothing runs the action by itself. It is stored with its delay, so a test can check the
        // delay and then call the action without waiting for it.
        return [this](std::chrono::milliseconds delay, std::function<void()> action) {
            timers.append({delay, std::move(action)});
        };
    }

    std::unique_ptr<SynthesisLogView> makeView()
    {
        auto view = std::make_unique<SynthesisLogView>(*state, nullptr, scheduler());
        view->resize(760, 620);
        // isVisible() is true only when the ancestors are shown too, so the visibility checks need
        // a shown view. The turn of the event loop lets the layout settle before rows are measured
        // or clicked.
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    static QStringList lines(int count)
    {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out.append(QStringLiteral("line %1").arg(i));
        return out;
    }

    static void clickRow(SynthesisLogView &view, int row)
    {
        SynthesisLogList *list = view.logPanel()->list();
        // The click goes to the viewport because a Qt scroll area takes its mouse events there,
        // and the row's rectangle is used in the same coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    }

    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
};

TEST_F(SynthesisLogWindowTest, OneWindowMadeAfreshAfterItIsClosed)
{
    SynthesisLogWindowController controller(scheduler());
    controller.show(*state);
    QWidget *first = controller.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QLatin1String(AuxiliaryWindows::kSynthesisLogIdentifier));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("合成の記録"));
    EXPECT_EQ(first->size(), QSize(760, 620));
    EXPECT_EQ(first->minimumSize(), QSize(480, 360));
    ASSERT_NE(controller.view(), nullptr);

    // A second show while the window is open must keep the same window, so the pointers are
    // compared.
    controller.show(*state);
    EXPECT_EQ(controller.window(), first);

    // The QPointer turns null when the window is destroyed. Closing only schedules the deletion,
    // so the DeferredDelete events are sent explicitly; an ordinary turn of the event loop here
    // need not deliver them.
    QPointer<QWidget> closed(first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(controller.window(), nullptr);

    controller.show(*state);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_EQ(controller.window()->size(), QSize(760, 620));
    ASSERT_NE(controller.view(), nullptr);
    EXPECT_EQ(controller.view()->logPanel()->copiedRow(), std::nullopt);
    controller.window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SynthesisLogWindowTest, TheStatusFollowsTheRun)
{
    auto view = makeView();
    // Nothing synthesised yet.
    EXPECT_TRUE(view->hintLabel()->isVisible());
    EXPECT_FALSE(view->progressPanel()->isVisible());
    EXPECT_FALSE(view->warningLabel()->isVisible());
    EXPECT_FALSE(view->diagnosisPanel()->isVisible());
    EXPECT_TRUE(view->noLogLabel()->isVisible());
    EXPECT_EQ(view->noLogLabel()->text(), QStringLiteral("記録はまだありません。"));
    EXPECT_FALSE(view->logPanel()->isVisible());

    // A run just started: progress, no estimate, a stop button that waits
    // for the run's cancel.
    state->setIsSynthesizing(true);
    EXPECT_FALSE(view->hintLabel()->isVisible());
    EXPECT_TRUE(view->progressPanel()->isVisible());
    EXPECT_EQ(view->progressPanel()->titleLabel()->text(), QStringLiteral("合成中..."));
    EXPECT_EQ(view->progressPanel()->etaLabel()->text(), QStringLiteral("計算中..."));
    EXPECT_TRUE(view->stopButton()->isVisible());
    EXPECT_FALSE(view->stopButton()->isEnabled());
    EXPECT_TRUE(view->noLogLabel()->isVisible());

    int cancels = 0;
    // The button becomes enabled as soon as the state holds a cancel action, without a turn of the
    // event loop, and a click calls that action once.
    state->setCancelSynthesis([&] { ++cancels; });
    ASSERT_TRUE(view->stopButton()->isEnabled());
    view->stopButton()->click();
    EXPECT_EQ(cancels, 1);

    state->setSynthesisProgress(112.0); // a step counter can pass 100
    state->setSynthesisStage(QStringLiteral("波形を生成中"));
    // The remaining time drops its fraction instead of rounding: 59.9 reads as 59 seconds, not 60.
    state->setSynthesisETA(59.9);
    EXPECT_EQ(view->progressPanel()->titleLabel()->text(), QStringLiteral("波形を生成中"));
    EXPECT_EQ(view->progressPanel()->percentLabel()->text(), QStringLiteral("112.0%"));
    EXPECT_EQ(view->progressPanel()->etaLabel()->text(), QStringLiteral("残り約 59秒"));
}

// The completed panel shows only for a run that succeeded; progress read
// from the console can reach 100 % before a later stage fails.
TEST_F(SynthesisLogWindowTest, TheOutcomeDecidesBetweenCompletedAndTheWarning)
{
    auto view = makeView();
    state->setSynthesisLog({QStringLiteral("[STDERR] Error: something broke")});
    // An outcome of nullopt at 100 % still gives the warning, so progress alone never counts as
    // success in these cases. The succeeding case must stay last, because the checks after the
    // loop read the panel as that case leaves it.
    const struct {
        double progress;
        std::optional<bool> succeeded;
        bool completed;
    } cases[] = {
        {100, false, false},
        {100, std::nullopt, false},
        {37, false, false},
        {100, true, true},
    };
    for (const auto &c : cases) {
        state->setSynthesisProgress(c.progress);
        state->setLastSynthesisSucceeded(c.succeeded);
        EXPECT_EQ(view->progressPanel()->isVisible(), c.completed) << c.progress;
        EXPECT_EQ(view->warningLabel()->isVisible(), !c.completed) << c.progress;
        EXPECT_FALSE(view->stopButton()->isVisible());
    }
    EXPECT_EQ(view->progressPanel()->titleLabel()->text(), QStringLiteral("合成完了"));
    EXPECT_EQ(view->progressPanel()->percentLabel()->text(), QStringLiteral("100.0%"));
    EXPECT_EQ(view->progressPanel()->etaLabel()->text(), QStringLiteral("完了"));
}

TEST_F(SynthesisLogWindowTest, TheDiagnosisIsWorkedOutOncePerTurn)
{
    auto view = makeView();
    // Building the view may already have run a diagnosis, so the test compares with this count
    // rather than with zero.
    const int before = view->diagnosisRuns();
    state->appendSynthesisLog(QStringLiteral("start"));
    state->appendSynthesisLog(QStringLiteral("[STDERR] bash: ./bin/NEUTRINO: Permission denied"));
    state->appendSynthesisLog(QStringLiteral("end"));
    // Three appends within one turn leave the count alone; the turn that follows adds exactly one
    // run for all three.
    EXPECT_EQ(view->diagnosisRuns(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->diagnosisRuns(), before + 1);
    EXPECT_TRUE(view->diagnosisPanel()->isVisible());
    EXPECT_FALSE(view->diagnosisPanel()->fixLabels().isEmpty());

    // An emptied log takes the diagnosis away and brings the hint back.
    state->setSynthesisLog({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->diagnosisPanel()->isVisible());
    EXPECT_TRUE(view->hintLabel()->isVisible());
}

TEST_F(SynthesisLogWindowTest, AClickCopiesALineAndTheBadgeMovesToTheNewerRow)
{
    state->setSynthesisLog({QStringLiteral("one"), QStringLiteral("[STDERR] two"),
                            QStringLiteral("three"), QStringLiteral("four"),
                            QStringLiteral("✓ five")});
    auto view = makeView();
    SynthesisLogPanel *panel = view->logPanel();
    ASSERT_TRUE(panel->isVisible());
    // The number shown counts from 1, so row 0 carries 1.
    EXPECT_EQ(panel->list()->model()->index(0, 0).data(SynthesisLogModel::NumberRole).toInt(), 1);

    // A known text goes in first, so the check after the click cannot pass on something left in
    // the clipboard earlier.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    clickRow(*view, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("[STDERR] two"));
    EXPECT_EQ(panel->copiedRow(), 1);
    clickRow(*view, 3);
    EXPECT_EQ(panel->copiedRow(), 3);
    // Each click schedules a timer of its own and the older one is not withdrawn. After clicks on
    // rows 1 and 3 both are pending, so the first must recognise that its row no longer has the
    // badge.
    ASSERT_EQ(timers.size(), 2);
    EXPECT_EQ(timers[0].first, std::chrono::milliseconds(1200));
    timers[0].second(); // the first click's time is up: row 3 keeps its badge
    EXPECT_EQ(panel->copiedRow(), 3);
    timers[1].second();
    EXPECT_EQ(panel->copiedRow(), std::nullopt);

    // All lines are joined with line feeds, with none after the last, and the [STDERR] mark is
    // kept as in a single copy.
    panel->copyAllButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("one\n[STDERR] two\nthree\nfour\n✓ five"));
    EXPECT_EQ(panel->copiedRow(), std::nullopt); // no badge for all lines

    // The row under the pointer is lit.
    SynthesisLogList *list = panel->list();
    QTest::mouseMove(list->viewport(), list->rowRect(2).center());
    EXPECT_EQ(panel->hoveredRow(), 2);
}

TEST_F(SynthesisLogWindowTest, TheListFollowsTheTailButStartsAtTheTop)
{
    state->setSynthesisLog(lines(300));
    auto view = makeView();
    QScrollBar *bar = view->logPanel()->list()->verticalScrollBar();
    // Without this the test would prove nothing: if the lines all fitted, the top and the tail
    // would both be at 0.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0); // a window opened on a long log starts at line 1

    state->appendSynthesisLog(QStringLiteral("line 301"));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    SynthesisLogList *list = view->logPanel()->list();
    // Row 300 is the 301st line. Its bottom corner must lie in the viewport, so a last line cut
    // off at the lower edge fails.
    const QRect last = list->rowRect(300);
    EXPECT_TRUE(list->viewport()->rect().contains(last.bottomLeft())) << last.y();

    // The checkbox writes the setting at once, and follows it.
    view->autoPlayBox()->setChecked(false);
    EXPECT_FALSE(state->autoPlayAfterSynthesis());
    state->setAutoPlayAfterSynthesis(true);
    EXPECT_TRUE(view->autoPlayBox()->isChecked());
}

// A run that prints lines by the thousand: the list takes in a turn's lines
// at once and holds the log as the state keeps it, the last line in view.
TEST_F(SynthesisLogWindowTest, TheListTakesInATurnsLinesAtOnce)
{
    state->setSynthesisLog(lines(10));
    auto view = makeView();
    int insertions = 0;
    int resets = 0;
    // A turn's lines may arrive as inserted rows or as a reset of the model. The test accepts
    // either and counts their sum, which must go from 0 to 1 over the turn.
    QObject::connect(&view->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    QObject::connect(&view->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (int i = 0; i < 30'000; ++i)
        state->appendSynthesisLog(QStringLiteral("[%1/30000] predicting").arg(i + 1));
    EXPECT_EQ(insertions + resets, 0) << "nothing before the turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(insertions + resets, 1);
    // The list is compared with the state's log and not with the 30,000 lines appended, since the
    // state drops some of them to stay within its bound.
    EXPECT_EQ(view->model().lines(), state->synthesisLog());
    EXPECT_LT(view->model().rowCount(), 30'000) << "the log is kept within its bound";
    SynthesisLogList *list = view->logPanel()->list();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

// A long run's log leaves lines out; what they told the diagnosis stays.
TEST_F(SynthesisLogWindowTest, ALineTheLogLeftOutStillDiagnosesTheRun)
{
    state->setSynthesisLog(lines(1));
    auto view = makeView();
    const QString denied = QStringLiteral("[STDERR] bash: ./bin/NEUTRINO: Permission denied");
    // Appends the lines without turning the event loop in between, so the view takes them in as
    // one batch.
    auto turnOf = [&](int count) {
        for (int i = 0; i < count; ++i)
            state->appendSynthesisLog(QStringLiteral("[%1] predicting").arg(i));
        QCoreApplication::processEvents();
    };
    // These lines go in ahead of the denied one, so that it is not among the first kHeadLines of
    // the log. It then gets a turn of its own, which lets the diagnosis see it before the later
    // batches push it out.
    turnOf(BoundedSynthesisLog::kHeadLines);
    state->appendSynthesisLog(denied);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->diagnosisPanel()->isVisible());
    for (int turn = 0; turn < 8; ++turn)
        turnOf(BoundedSynthesisLog::kTailSlack);
    ASSERT_FALSE(state->synthesisLog().contains(denied)) << "left out by now";
    EXPECT_TRUE(view->diagnosisPanel()->isVisible());

    // Replacing the log forgets what the earlier lines told the diagnosis, whereas appending keeps
    // it.
    state->setSynthesisLog(lines(3)); // the next run's log
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->diagnosisPanel()->isVisible());
}

} // namespace
} // namespace orvel
