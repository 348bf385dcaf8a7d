/*
 * Checks what the user is told and shown when synthesis is stopped by problem notes, and how the
 * issues window behaves when it is opened directly. A stop passes a list of problems to the
 * controller, which writes log lines and raises an alert; the answer decides whether a note is
 * revealed and the window opened. The callbacks given to the controller record these steps instead
 * of performing them, and a scripted answer stands for the button pressed. The records pile up
 * during a test, so tests with several stops clear them before counting again.
 */
#include "issues_window_fixture.h"

#include "validation/ui/issues_window_controller.h"

#include <QLabel>

namespace orvel {
namespace {

using Kind = SynthesisGate::Kind;

class IssuesWindowControllerTest : public test::IssuesWindowFixture
{
protected:
    void SetUp() override
    {
        // The base is set up before the controller and torn down after it, so the fixture state
        // that the callbacks capture outlives the controller.
        IssuesWindowFixture::SetUp();
        controller = std::make_unique<IssuesWindowController>(
            [this](std::optional<QUuid> id, std::optional<int64_t> tick, PianoRollViewModel &) {
                // The note comes into view before the window does.
                windowShownAtReveal = controller->window() && controller->window()->isVisible();
                reveals.append({id, tick});
            },
            [this](const IssuesAlert &alert) {
                alerts.append(alert);
                // With no answer scripted, the alert behaves as if it had been closed.
                return answer ? answer(alert) : IssuesAlert::Role::reject;
            });
    }
    void TearDown() override
    {
        controller.reset();
        IssuesWindowFixture::TearDown();
    }

    // Ids alternate between the first two notes, so a song of two notes serves for a list of any
    // length. A song with nothing to sing has no note to point at, hence the null id.
    QList<SynthesisGate::Problem> problems(int count, Kind kind = Kind::emptyLyric)
    {
        QList<SynthesisGate::Problem> list;
        for (int i = 0; i < count; ++i) {
            SynthesisGate::Problem p;
            p.noteID = kind == Kind::noSungNotes ? QUuid() : noteID(i % 2);
            p.kind = kind;
            p.text = QStringLiteral("音%1").arg(i + 1);
            list.append(p);
        }
        return list;
    }
    // Pass false for inOpenSong when the problems belong to a score other than the one in the
    // model.
    void stop(const QList<SynthesisGate::Problem> &list, bool inOpenSong = true)
    {
        controller->presentSynthesisStop(list, model(), inOpenSong, [this](const QString &l) { lines.append(l); });
    }

    std::unique_ptr<IssuesWindowController> controller;
    QStringList lines;
    // Its starting value is also the expected one, so a test reading it must first check that a
    // reveal took place.
    bool windowShownAtReveal = false;
};

// An empty list leaves no trace: even the flag that live validation has run stays unset.
TEST_F(IssuesWindowControllerTest, NoProblemsDoNothing)
{
    useSong(2, QString());
    stop({});
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(model().liveValidationRan());
    EXPECT_FALSE(controller->window());
}

TEST_F(IssuesWindowControllerTest, LogTakesThirtyProblemsAndTheAlertTwelve)
{
    useSong(2, QString());
    stop(problems(30));
    // One heading plus 30 problems makes 31 lines, with no remainder line.
    EXPECT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("⚠ ")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(model().liveValidationRan());
    // The empty lyrics keep their marks on the canvas.
    EXPECT_TRUE(model().noteIssues().contains(noteID(0)));

    lines.clear();
    alerts.clear();
    stop(problems(31));
    // With 31 problems the log has the heading, 30 problems and a line counting the one left out:
    // 32 in all.
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines.last(), QStringLiteral("    …ほか 1 音"));

    alerts.clear();
    // The alert's limit is 12, so the thirteenth problem becomes the remainder of 1.
    stop(problems(13));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].informative.contains(QStringLiteral("…ほか 1 音")));
    EXPECT_EQ(alerts[0].buttons.size(), 2);
}

TEST_F(IssuesWindowControllerTest, OnlyCloseForAnEmptyNewSongOrAnotherScore)
{
    MusicDocument blank;
    blank.madeAsNewProject = true;
    model().setDocument(blank);
    // Accepting is scripted although the alert offers only the close button, so the checks below
    // show that even this answer opens no window here.
    answer = [](const IssuesAlert &) { return IssuesAlert::Role::accept; };
    stop(problems(1, Kind::noSungNotes));
    ASSERT_EQ(alerts.size(), 1);
    ASSERT_EQ(alerts[0].buttons.size(), 1);
    EXPECT_EQ(alerts[0].buttons[0].text, QStringLiteral("閉じる"));
    EXPECT_FALSE(controller->window());

    useSong(2, QString());
    // Cleared so that the check after the stop shows that problems from another score do not set
    // it.
    model().setLiveValidationRan(false);
    alerts.clear();
    stop(problems(2), false);
    EXPECT_FALSE(model().liveValidationRan());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].buttons.size(), 1);
    EXPECT_TRUE(reveals.isEmpty());
    EXPECT_FALSE(controller->window());
}

TEST_F(IssuesWindowControllerTest, CloseAnswerRevealsNothing)
{
    useSong(2, QString());
    stop(problems(2));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].buttons.size(), 2);
    EXPECT_TRUE(reveals.isEmpty());
    EXPECT_FALSE(controller->window());
}

// The order is checked through the flag taken inside the reveal callback: the note has to come
// into view while the window is still hidden.
TEST_F(IssuesWindowControllerTest, OpenIssuesRevealsTheFirstNoteThenShowsTheIssuesTab)
{
    useSong(2, QString());
    answer = [](const IssuesAlert &) { return IssuesAlert::Role::accept; };
    stop(problems(2));
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0].first, noteID(0));
    // A stop names only the note, with no tick; a row click, further down, passes both.
    EXPECT_EQ(reveals[0].second, std::nullopt);
    EXPECT_FALSE(windowShownAtReveal);
    ASSERT_TRUE(controller->window());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->view()->tab(), IssuesTab::issues);

    // A row click jumps to the issue's note at its tick.
    ValidationIssue i = issue(ValidationIssue::Severity::error, QStringLiteral("E"));
    i.jumpNoteID = noteID(1);
    i.tick = 480;
    controller->jumpFor(model())(i);
    ASSERT_EQ(reveals.size(), 2);
    EXPECT_EQ(reveals[1].first, noteID(1));
    EXPECT_EQ(reveals[1].second, 480);
}

// Every text of the window that wraps stands as tall as its lines at the
// width it is given, or as the tallest thing in its row, in a window just
// opened as in one whose language changed while it was open.
TEST_F(IssuesWindowControllerTest, ItsWrappingTextsAreAsTallAsTheirLines)
{
    useSong(3);
    model().setLiveIssues({issue(ValidationIssue::Severity::error, QStringLiteral("E"), noteID(0))});
    model().setLiveValidationRan(true);
    // The window is fetched anew on each call. A failed ASSERT in here leaves only the lambda, so
    // the language is still restored at the end of the test.
    const auto expectFitted = [&](const char *when) {
        QWidget *window = controller->window();
        ASSERT_TRUE(window);
        // Pending layout and language events must be handled first, or the heights would be those
        // from before the change.
        QCoreApplication::processEvents();
        int wrapping = 0;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->wordWrap() || !label->isVisibleTo(window) || label->text().isEmpty())
                continue;
            ++wrapping;
            SCOPED_TRACE(std::string(when) + ": " + label->text().left(24).toStdString());
            // A label may be stretched to match its row, so the expected height starts from its
            // own wrapped text and grows to the tallest visible sibling.
            int tallest = label->heightForWidth(label->width());
            for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (sibling != label && sibling->isVisibleTo(window))
                    tallest = std::max(tallest, sibling->height());
            }
            EXPECT_EQ(label->height(), tallest);
        }
        // Without this the check would pass even if no wrapping label were found.
        EXPECT_GE(wrapping, 2) << when;
    };
    using Lang = AppLanguage::Lang;
    for (const Lang lang : {Lang::Ja, Lang::En, Lang::Ko}) {
        SCOPED_TRACE(AppLanguage::rawValue(lang).toStdString());
        AppLanguage::shared().setLanguage(lang);
        controller->show(model(), IssuesTab::issues, controller->jumpFor(model()));
        expectFitted("opened");
        // Each round ends in a different language from the one it opened in: Japanese switches to
        // English, the others to Japanese.
        AppLanguage::shared().setLanguage(lang == Lang::Ja ? Lang::En : Lang::Ja);
        expectFitted("switched");
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    AppLanguage::shared().setLanguage(Lang::Ja);
}

TEST_F(IssuesWindowControllerTest, ShowKeepsOneWindowAndReplacesItsContent)
{
    useSong(1);
    controller->show(model(), IssuesTab::log, controller->jumpFor(model()));
    QWidget *window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("問題一覧 / 変換ログ"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Window));
    // Qt::Tool contains the Qt::Window bit, so the flag test above would pass for a tool window as
    // well.
    EXPECT_NE(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->size(), IssuesWindowController::kFirstSize);
    EXPECT_EQ(window->minimumSize(), IssuesWindowController::kMinimumSize);
    EXPECT_EQ(controller->view()->tab(), IssuesTab::log);

    window->move(window->pos() + QPoint(37, 23));
    // The position is read back rather than computed, since the platform may place the window
    // elsewhere than asked.
    const QPoint moved = window->pos();
    // A QPointer turns null if the old view is deleted, so a new view allocated at the same
    // address is not mistaken for it.
    QPointer<IssuesWindowView> first = controller->view();
    first->setFilter(IssuesFilter::error);
    // Called without a tab, show selects the issues tab, and the new view starts from the
    // unfiltered list although the old one was set to errors.
    controller->show(model());
    EXPECT_EQ(controller->window(), window);
    EXPECT_NE(controller->view(), first.data());
    EXPECT_EQ(controller->view()->tab(), IssuesTab::issues);
    EXPECT_EQ(controller->view()->filter(), IssuesFilter::all);
    EXPECT_EQ(window->pos(), moved);

    // Closing must only hide the window: the pointer is used again below, and the same window has
    // to return at the place it was moved to.
    window->close();
    EXPECT_FALSE(window->isVisible());
    controller->show(model());
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), moved);

    window->showMinimized();
    controller->show(model());
    EXPECT_FALSE(window->isMinimized()) << "asked for again, a minimised window comes back";
}

} // namespace
} // namespace orvel
