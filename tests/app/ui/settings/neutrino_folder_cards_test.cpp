// The check list and the repair card of the settings, over folders laid
// out like NEUTRINO installations.
#include "app/ui/settings/directory_status_view.h"
#include "app/ui/settings/neutrino_setup_fixup_card.h"
#include "base/ui/symbol_label.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "synthesis/neutrino_folder_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace orvel {
namespace {

using CheckState = NEUTRINOFolderCheckList::CheckState;
using Kind = NEUTRINOInstallationFinder::ExecutableCheck::Kind;

// Tests the condition before the clock, so one that already holds returns true without turning the
// event loop. Otherwise it handles pending events for up to 20 ms a turn, which lets answers
// queued from worker threads arrive, and gives false once ms has passed.
bool waitFor(const std::function<bool()> &condition, int ms = 30'000)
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

class NeutrinoFolderCardsTest : public test::NeutrinoFolderFixture {
  protected:
    // The expected texts below are Japanese, and the language is shared by the whole process, so
    // each test sets it instead of relying on what ran before.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // Keeps the view's row order, so an expected list can be read by position: bin, model, the two
    // executables, then the test start.
    static QList<CheckState> states(const DirectoryStatusView &view)
    {
        QList<CheckState> out;
        for (const auto &item : view.items())
            out << item.state;
        return out;
    }

    // The list for a folder once its test start has answered.
    QList<CheckState> checked(DirectoryStatusView &view, const QString &folder)
    {
        // The token stays the same from call to call; it is the new folder that starts a new
        // check. The last row must read Checking at once, because an answer left from the previous
        // folder would end the wait below too early.
        view.setInput(folder, QStringLiteral("0-0"));
        EXPECT_EQ(view.items().last().state, CheckState::Checking);
        EXPECT_TRUE(waitFor([&] { return view.testStart().has_value(); }));
        return states(view);
    }
};

TEST_F(NeutrinoFolderCardsTest, CheckListFollowsTheFolderAndTheTestStart)
{
    const CheckState ok = CheckState::Ok, no = CheckState::Missing;
    DirectoryStatusView view;

    // Only model exists here, so row 1 alone is Ok. Without an executable the test start has
    // nothing to run and ends as Missing too.
    QDir().mkpath(home() + QStringLiteral("/nobin/model"));
    EXPECT_EQ(checked(view, home() + QStringLiteral("/nobin")), (QList<CheckState>{no, ok, no, no, no}));
    EXPECT_EQ(view.rowTexts(0).last(), QStringLiteral("必須"));

    // The file names differ in case from the bin/neutrino used further down and still count. Both
    // scripts exit with 0, so the test start passes although model is missing.
    file(QStringLiteral("upper/bin/NEUTRINO"), "#!/bin/bash\nexit 0\n");
    file(QStringLiteral("upper/bin/MusicXMLtoLabel"), "#!/bin/bash\nexit 0\n");
    EXPECT_EQ(checked(view, home() + QStringLiteral("/upper")), (QList<CheckState>{ok, no, ok, ok, ok}));

    // A plain file named bin satisfies the first row, which therefore does not ask for a folder.
    // The rows that look inside it find nothing.
    file(QStringLiteral("plainbin/bin"), "not a folder");
    EXPECT_EQ(checked(view, home() + QStringLiteral("/plainbin")),
              (QList<CheckState>{ok, no, no, no, no}));

    const QString locked = installation(QStringLiteral("locked"));
    // With the execute permission gone the file still exists, so its own row stays Ok and only the
    // test start fails. That answer has the kind Missing, not Broken.
    QFile::setPermissions(locked + QStringLiteral("/bin/neutrino"), QFileDevice::ReadOwner);
    EXPECT_EQ(checked(view, locked), (QList<CheckState>{ok, no, ok, ok, no}));
    EXPECT_EQ(view.testStart()->kind, Kind::Missing);
    EXPECT_TRUE(view.rowTexts(4)[2].isEmpty()) << "not executable: no message";

    // This script can be started but prints a loader error and exits with a failure, which makes
    // the answer Broken. The row shows a fixed sentence and keeps the loader's text, such as the
    // library name, out of it.
    const QString broken = installation(
        QStringLiteral("broken"),
        "echo 'neutrino: error while loading shared libraries: libonnx.so: cannot open shared "
        "object file' >&2; exit 127\n");
    EXPECT_EQ(checked(view, broken).last(), no);
    EXPECT_EQ(view.testStart()->kind, Kind::Broken);
    EXPECT_TRUE(view.rowTexts(4)[2].startsWith(QStringLiteral("NEUTRINO は見つかりましたが")));
    EXPECT_FALSE(view.rowTexts(4)[2].contains(QStringLiteral("libonnx"))) << "no detail shown";
}

TEST_F(NeutrinoFolderCardsTest, CheckListShowsCheckingAtExtraLargeSizes)
{
    // The text size belongs to the whole process, so it is remembered here and put back at the end
    // for the tests that follow.
    const TextScale::Size before = TextScale::shared().size();
    TextScale::shared().setSize(TextScale::Size::XLarge);
    std::atomic<bool> release{false};
    // The check passed in replaces the real test start and runs off this thread. It holds its
    // answer until release is set, so the last row stays at Checking while the labels are
    // measured. The flag is atomic because two threads use it, and it is declared before the view
    // because the lambda refers to it.
    DirectoryStatusView view([&](const QString &) {
        while (!release)
            QThread::msleep(5);
        return NEUTRINOInstallationFinder::ExecutableCheck{Kind::Ok, {}};
    });
    view.setInput(home(), QStringLiteral("0-0"));
    EXPECT_EQ(view.rowTexts(4).last(), QStringLiteral("確認中…"));
    for (StudioLabel *label : view.findChildren<StudioLabel *>()) {
        // The three kinds of text step down at this size: 18 pixels for the heading, 17 for a
        // row's name and 16 for its state.
        if (label->text() == QStringLiteral("フォルダ確認")) {
            EXPECT_EQ(label->font().pixelSize(), 18);
        }
        if (label->text() == QStringLiteral("bin フォルダ")) {
            EXPECT_EQ(label->font().pixelSize(), 17);
        }
        if (label->text() == QStringLiteral("確認中…")) {
            EXPECT_EQ(label->font().pixelSize(), 16);
        }
    }
    // The check must be let go and its answer awaited before the test ends, since the lambda reads
    // a local variable of this function.
    release = true;
    EXPECT_TRUE(waitFor([&] { return view.testStart().has_value(); }));
    TextScale::shared().setSize(before);
}

TEST_F(NeutrinoFolderCardsTest, AnAnswerForAnEarlierFolderIsDropped)
{
    std::atomic<int> finished{0};
    // The two folders give different kinds, so the final answer tells which check it came from: Ok
    // for slow, Missing for fast.
    DirectoryStatusView view([&](const QString &folder) {
        if (folder.endsWith(QLatin1String("/slow")))
            QThread::msleep(400);
        ++finished;
        return NEUTRINOInstallationFinder::ExecutableCheck{
            folder.endsWith(QLatin1String("/slow")) ? Kind::Ok : Kind::Missing, {}};
    });
    QSignalSpy answered(&view, &DirectoryStatusView::testStartAnswered);
    // The second input replaces the first while the slow check is still asleep. The fast answer is
    // ready first, and the slow one follows about 400 ms later for a folder the view no longer
    // shows.
    view.setInput(home() + QStringLiteral("/slow"), QStringLiteral("0-0"));
    view.setInput(home() + QStringLiteral("/fast"), QStringLiteral("0-0"));
    ASSERT_TRUE(waitFor([&] { return finished.load() == 2; }));
    // Both answers are on their way to this thread once their checks have
    // returned; then one turn of the event loop delivers (or drops) them.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
    QCoreApplication::processEvents();
    // Two checks ran but one signal was sent, so the outdated answer is dropped before it is
    // announced, not merely overwritten.
    EXPECT_EQ(answered.count(), 1);
    ASSERT_TRUE(view.testStart().has_value());
    EXPECT_EQ(view.testStart()->kind, Kind::Missing) << "the slow folder's answer came last";
}

// --- The repair card ------------------------------------------------------------------------

class RepairCardTest : public NeutrinoFolderCardsTest {
  protected:
    NEUTRINOSetupFixupCard::Services services()
    {
        // The first function is the probe and returns whatever status the test has set. The second
        // is the repair: it waits for release, writes two log lines, clears the missing
        // executables so that the next probe finds the folder ready, and returns repairWorks.
        return {[this](const QString &) {
                    ++probes;
                    return status;
                },
                [this](const QString &, const NEUTRINOSetupHelper::Log &log) {
                    while (!release)
                        QThread::msleep(5);
                    log(QStringLiteral("line 1"));
                    log(QStringLiteral("line 2"));
                    status.executablesMissing.clear();
                    return repairWorks;
                }};
    }

    // In its default state the probe leads to NoBin. It is a plain member that the repair also
    // writes, so tests change it only while no repair is running.
    NEUTRINOSetupHelper::Status status;
    int probes = 0;
    // True lets a repair run straight through; a test sets it to false to look at the card while
    // the repair is under way.
    std::atomic<bool> release{true};
    bool repairWorks = true;
};

TEST_F(RepairCardTest, ShowsOneOutcomePerProbe)
{
    NEUTRINOSetupFixupCard card(services());
    EXPECT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Probing);
    EXPECT_EQ(card.bodyTexts(), QStringList{QStringLiteral("チェック中...")});

    // The probe is done within the call, so the outcome can be read without waiting for events.
    card.setFolder(home());
    EXPECT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::NoBin);
    EXPECT_EQ(card.bodyTexts(), QStringList{QStringLiteral("⚠ bin/ フォルダが見つかりません")});
    EXPECT_EQ(card.repairButton(), nullptr);

    // Changing the status does not touch the card by itself; the recheck button runs the next
    // probe, which picks it up.
    status.neutrinoDirOK = true;
    status.executablesMissing = {QStringLiteral("neutrino"), QStringLiteral("musicXMLtoLabel")};
    QSignalSpy checked(&card, &NEUTRINOSetupFixupCard::checked);
    card.recheckButton()->click();
    EXPECT_EQ(checked.count(), 1);
    EXPECT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Problems);
    EXPECT_EQ(card.bodyTexts().first(),
              QStringLiteral("• 実行権限が無いバイナリ：neutrino, musicXMLtoLabel"));
    ASSERT_NE(card.repairButton(), nullptr);

    status.executablesMissing.clear();
    card.recheck();
    EXPECT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Ready);
    EXPECT_EQ(card.bodyTexts(), QStringList{QStringLiteral("実行準備 OK：このまま合成できます")});
}

TEST_F(RepairCardTest, TheReadyLineStandsBesideItsSymbolAtTheLeadingEdge)
{
    status.neutrinoDirOK = true;
    NEUTRINOSetupFixupCard card(services());
    card.setFolder(home());
    ASSERT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Ready);
    // The card is laid out at a fixed width and the events are handled first, because the
    // positions compared below exist only after layout.
    card.resize(820, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    QLabel *line = nullptr;
    for (QLabel *label : card.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("実行準備 OK：このまま合成できます"))
            line = label;
    ASSERT_TRUE(line);
    SymbolLabel *symbol = nullptr;
    // The symbol has to share the line's parent, so that their x values use the same origin, stand
    // to its left, and have its centre within 2 pixels of the line's centre.
    for (SymbolLabel *candidate : card.findChildren<SymbolLabel *>())
        if (candidate->parentWidget() == line->parentWidget() &&
            std::abs(candidate->geometry().center().y() - line->geometry().center().y()) <= 2 &&
            candidate->x() < line->x())
            symbol = candidate;
    ASSERT_TRUE(symbol);
    // Measured from the size hint, as a label stretched by the layout would have a right edge that
    // hides the real gap. The gap may be 6 pixels and the left inset 14, each with 1 pixel to
    // spare.
    const int symbolRight = symbol->x() + symbol->sizeHint().width();
    EXPECT_LE(line->x() - symbolRight, 6 + 1);
    EXPECT_LE(symbol->x(), 14 + 1);
}

// The repair button is one filled button with its symbol and label on it,
// not a symbol standing beside a button.
TEST_F(RepairCardTest, TheRepairButtonCarriesItsSymbolAndLabel)
{
    status.neutrinoDirOK = true;
    status.executablesMissing = {QStringLiteral("neutrino")};
    NEUTRINOSetupFixupCard card(services());
    card.setFolder(home());
    ASSERT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Problems);
    auto *button = qobject_cast<StudioSymbolButton *>(card.repairButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind(), StudioButton::Kind::Primary);
    EXPECT_EQ(button->symbol(), QStringLiteral("wand.and.stars"));
    EXPECT_EQ(button->labelText(), QStringLiteral("ワンクリックで解除"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("ワンクリックで解除"));
    for (SymbolLabel *symbol : card.findChildren<SymbolLabel *>())
        EXPECT_NE(symbol->symbol(), QStringLiteral("wand.and.stars")) << "a wand beside the button";
}

TEST_F(RepairCardTest, ARepairShowsItsSpinnerAndLogThenTheResultAndAFreshProbe)
{
    status.neutrinoDirOK = true;
    status.executablesMissing = {QStringLiteral("neutrino")};
    NEUTRINOSetupFixupCard card(services());
    card.setFolder(home());
    card.show();
    // The spies are created after setFolder, so its probe is not counted. The single checked
    // signal expected later comes from the probe that follows the repair.
    QSignalSpy checked(&card, &NEUTRINOSetupFixupCard::checked);
    QSignalSpy finished(&card, &NEUTRINOSetupFixupCard::repairFinished);

    // Must be set before the click, or the repair could finish before the running state is looked
    // at.
    release = false;
    card.repairButton()->click();
    EXPECT_TRUE(card.isRunning());
    EXPECT_TRUE(card.spinner()->isVisibleTo(&card));
    EXPECT_FALSE(card.recheckButton()->isVisibleTo(&card));
    ASSERT_NE(card.repairButton(), nullptr);
    EXPECT_FALSE(card.repairButton()->isEnabled());
    card.repair(); // a second press while running does nothing
    release = true;

    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    // Exactly two lines also show that the second press did not start another run.
    EXPECT_EQ(card.log(), (QStringList{"line 1", "line 2"}));
    EXPECT_EQ(card.lastResult(), QStringLiteral("✅ 解除完了"));
    EXPECT_EQ(card.outcome(), NEUTRINOSetupFixupCard::Outcome::Ready);
    EXPECT_EQ(card.bodyTexts(), (QStringList{"実行準備 OK：このまま合成できます", "✅ 解除完了"}));
    EXPECT_FALSE(card.isRunning());
    EXPECT_FALSE(card.spinner()->isVisibleTo(&card));
    EXPECT_EQ(checked.count(), 1);

    // A failed permission step says so; a new repair clears the old log first.
    status.executablesMissing = {QStringLiteral("neutrino")};
    // The recheck brings back the Problems outcome, and with it an enabled repair button to press.
    card.recheck();
    repairWorks = false;
    card.repairButton()->click();
    // Read before the event loop turns again, so the old lines must have been cleared by the click
    // itself.
    EXPECT_TRUE(card.log().isEmpty());
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }));
    EXPECT_EQ(card.lastResult(), QStringLiteral("⚠ 解除に失敗した項目があります"));
}

} // namespace
} // namespace orvel
