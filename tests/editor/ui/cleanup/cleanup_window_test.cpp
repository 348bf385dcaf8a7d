// The clean-up window over a real editing model, with a stand-in run that
// hands back a prepared report (after recording its stages).
#include "editor/ui/cleanup/cleanup_window_controller.h"

#include "base/ui/look_fixture.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "editor/cleanup/cleanup_entry_list_model.h"
#include "editor/cleanup/cleanup_help_sections.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/cleanup/cleanup_decision_card.h"
#include "editor/ui/cleanup/cleanup_help_sheet.h"
#include "editor/ui/cleanup/cleanup_options_view.h"
#include "editor/ui/cleanup/cleanup_report_view.h"
#include "editor/ui/cleanup/cleanup_sheet_view.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/voices/voice_color_store.h"
#include "validation/cleanup_policy_store.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

namespace orvel {
namespace {

// What the controller handed to its reveal callback for one clicked row.
struct Jump {
    QUuid noteID;
    int64_t tick = 0;
};

// Builds the controller with real stores and a real view model, replacing only the clean-up run. A
// test fills m_prepared first, then shows the sheet and presses Apply, and finally reads the
// report view or the recorded jumps.
class CleanupWindowTest : public testing::LookFixture {
  protected:
    void SetUp() override
    {
        LookFixture::SetUp();
        // The language is shared by the whole process and the expected texts are Japanese, so it
        // is set here and again in TearDown after tests that switch to English.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        ASSERT_TRUE(m_dir.isValid());
        // The settings live in an INI file inside the temporary directory, so each test starts
        // without stored policies and leaves the user's own settings alone.
        m_settings = std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        m_voiceColors = std::make_unique<VoiceColorStore>(m_settings);
        m_model = std::make_unique<PianoRollViewModel>(m_settings, *m_voiceColors);
        m_policies = std::make_unique<CleanupPolicyStore>(m_settings);
        m_controller = std::make_unique<CleanupWindowController>(
            [this](PianoRollViewModel &, const CleanupOptions &, const CleanupProgress &progress) {
                // Counted on entry, yet a test waiting for it sees the change only after the run
                // has returned, because the run holds the main thread and the wait can't look in
                // between.
                ++m_runs;
                progress(QStringLiteral("記号除去"), 0.0);
                if (m_afterProgress)
                    m_afterProgress();
                progress(QStringLiteral("完了"), 1.0);
                if (m_afterProgress)
                    m_afterProgress();
                // Read when the run takes place, not when the controller is made, so tests can
                // still fill the report after SetUp.
                return m_prepared;
            },
            m_policies.get());
        m_controller->setReveal([this](const QUuid &noteID, int64_t tick, PianoRollViewModel &) {
            m_jumps.append({noteID, tick});
        });
    }
    void TearDown() override
    {
        // The controller goes first, while the model and the policy store it was given are still
        // there.
        m_controller.reset();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        LookFixture::TearDown();
    }

    // Each call asks for a new sheet, so a reference from an earlier call must not be used after
    // the next one.
    CleanupSheetView &showSheet()
    {
        m_controller->show(*m_model);
        QCoreApplication::processEvents();
        return *m_controller->sheet();
    }

    CleanupReportView &runToReport()
    {
        CleanupSheetView &sheet = showSheet();
        // The click returns before the run has started. The report view doesn't exist until the
        // run has finished, which is what the wait below looks for.
        sheet.applyButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.reportView() != nullptr; }, 30'000));
        QCoreApplication::processEvents();
        return *sheet.reportView();
    }

    // An empty `after` stands for a lyric that was removed altogether.
    static ConversionLogEntry change(const QString &action, const QUuid &note, int64_t tick, const QString &before,
                                     const QString &after)
    {
        ConversionLogEntry e;
        e.action = action;
        e.noteID = note;
        e.tick = tick;
        e.before = before;
        e.after = after;
        return e;
    }

    // Members are destroyed from the last to the first, so the order counts: the controller goes
    // before the policy store and the model, the model before the voice colours it was given, and
    // the directory holding the settings file last.
    QTemporaryDir m_dir;
    std::shared_ptr<QSettings> m_settings;
    std::unique_ptr<VoiceColorStore> m_voiceColors;
    std::unique_ptr<PianoRollViewModel> m_model;
    std::unique_ptr<CleanupPolicyStore> m_policies;
    std::unique_ptr<CleanupWindowController> m_controller;
    // Left as it is, this is the report of a run that changed nothing.
    CleanupReport m_prepared;
    QList<Jump> m_jumps;
    int m_runs = 0;
    // Called by the stand-in run after each stage it reports.
    std::function<void()> m_afterProgress;
};

// What a widget looked like each time it was painted.
class CleanupPaintLog : public QObject {
  public:
    // `look` is called at each paint event and says in words what the widget is about to show.
    explicit CleanupPaintLog(std::function<QString()> look) : m_look(std::move(look)) {}
    // Hands over the entries and empties the log in one go, so each stage gets only the paints
    // since the last call.
    QStringList take() { return std::exchange(m_seen, {}); }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter sees the event before the widget does, so the text noted is the state this very
        // paint draws from.
        if (event->type() == QEvent::Paint)
            m_seen.append(m_look());
        return false;
    }

  private:
    std::function<QString()> m_look;
    QStringList m_seen;
};

TEST_F(CleanupWindowTest, ANewSheetShowsItsSwitchesAndTheStoredPolicies)
{
    // Stored before the sheet is made, so the sheet has to read it while being built.
    m_policies->set(CleanupDecision::autoFix, AmbiguousPattern::tieLyricDup);
    CleanupSheetView &sheet = showSheet();
    const QList<QCheckBox *> &switches = sheet.optionsView()->switches();
    ASSERT_EQ(switches.size(), 21);
    for (int i = 0; i < switches.size(); ++i) {
        // The one switch that starts off; the other twenty start on.
        const bool sokuon = sheet.optionsView()->switchOptions()[i] == CleanupSwitch::standaloneSokuon;
        EXPECT_EQ(switches[i]->isChecked(), !sokuon) << i;
    }
    const QList<QComboBox *> &pickers = sheet.optionsView()->pickers();
    ASSERT_EQ(pickers.size(), 3);
    EXPECT_EQ(pickers[0]->currentText(), QStringLiteral("毎回確認"));
    // The second picker shows the policy stored above for tieLyricDup. The first stands for
    // invalidYouon and the third for ghostVelocity, as the changes below show.
    EXPECT_EQ(pickers[1]->currentText(), QStringLiteral("自動修正"));
    EXPECT_LE(pickers[2]->maximumWidth(), 110);

    // The settings card changing the store moves the picker; a choice here stores at once.
    m_policies->set(CleanupDecision::autoSkip, AmbiguousPattern::invalidYouon);
    EXPECT_EQ(pickers[0]->currentText(), QStringLiteral("スキップ"));
    // Emits the signal a choice by the user would send, without opening the list. The box's own
    // current entry isn't changed by this.
    pickers[2]->activated(1);
    EXPECT_EQ(m_policies->decision(AmbiguousPattern::ghostVelocity), CleanupDecision::autoFix);

    // A press on a switch's text toggles it.
    QTest::mouseClick(sheet.optionsView()->switchLabels()[0], Qt::LeftButton);
    // The first switch started on, so one press on its label turns it off, and the sheet's state
    // must follow at once.
    EXPECT_FALSE(sheet.state().options().utauResidue);
}

TEST_F(CleanupWindowTest, WhileARunIsPendingOnlyTheHeaderCloseStaysOn)
{
    CleanupSheetView &sheet = showSheet();
    sheet.applyButton()->click();
    // Checked right after the click with no events processed in between, so the run is still
    // waiting to start.
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    EXPECT_TRUE(sheet.headerCloseButton()->isEnabled());
    EXPECT_TRUE(sheet.progressBar()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.stageLabel()->text(), QStringLiteral("準備中..."));

    sheet.headerCloseButton()->click();
    // The sheet stays alive behind the closed window, which is why its stage label can still be
    // read once the run is over.
    EXPECT_FALSE(m_controller->window()->isVisible());
    // Closing does not stop the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runs == 1; }, 30'000));
    EXPECT_EQ(sheet.stageLabel()->text(), QStringLiteral("完了"));
}

// The run holds the main thread until it returns, so nothing but the sheet
// itself can show a stage: each is on screen, line and bar, before the run
// goes on to the next.
TEST_F(CleanupWindowTest, EachStageIsPaintedBeforeTheRunGoesOn)
{
    CleanupSheetView &sheet = showSheet();
    // The logs call back into the sheet on each paint and are installed only once the sheet is on
    // screen.
    CleanupPaintLog stageLog([&sheet] { return sheet.stageLabel()->text(); });
    CleanupPaintLog barLog([&sheet] { return QString::number(sheet.progressBar()->value()); });
    sheet.stageLabel()->installEventFilter(&stageLog);
    sheet.progressBar()->installEventFilter(&barLog);
    QList<QStringList> stagesPainted;
    QList<QStringList> barsPainted;
    QStringList stagesShown;
    QStringList barsShown;
    // Runs inside the clean-up run, right after a stage was reported. No event loop has turned
    // since, so whatever the logs hold was painted by the report itself.
    m_afterProgress = [&] {
        stagesShown.append(sheet.stageLabel()->text());
        barsShown.append(QString::number(sheet.progressBar()->value()));
        stagesPainted.append(stageLog.take());
        barsPainted.append(barLog.take());
    };
    sheet.applyButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runs == 1; }, 30'000));

    ASSERT_EQ(stagesShown.size(), 2);
    EXPECT_EQ(stagesShown.last(), QStringLiteral("完了"));
    EXPECT_NE(stagesShown.first(), stagesShown.last());
    // Progress 1.0 must fill the bar whatever its range is.
    ASSERT_EQ(barsShown.last(), QString::number(sheet.progressBar()->maximum()));
    for (qsizetype i = 0; i < stagesShown.size(); ++i) {
        SCOPED_TRACE(stagesShown[i].toStdString());
        // Asks whether the stage is among the paints, not whether it is the only one: the first
        // batch may also hold paints from before the run, such as the waiting text.
        EXPECT_TRUE(stagesPainted[i].contains(stagesShown[i])) << stagesPainted[i].join(u',').toStdString();
        EXPECT_TRUE(barsPainted[i].contains(barsShown[i])) << barsPainted[i].join(u',').toStdString();
    }
}

TEST_F(CleanupWindowTest, ARunThatChangedNothingSaysSo)
{
    CleanupReportView &report = runToReport();
    EXPECT_EQ(report.totalValue()->text(), QStringLiteral("0 回"));
    EXPECT_EQ(report.totalValue()->colorRole(), StudioColor::StudioTextSecondary);
    EXPECT_EQ(report.itemsValue()->text(), QStringLiteral("0"));
    ASSERT_NE(report.nothingChangedLabel(), nullptr);
    EXPECT_EQ(report.nothingChangedLabel()->text(), QStringLiteral("直す所はありませんでした。"));
    // With nothing changed the report has no such label at all, nor a warning or an entry list, so
    // the accessors return null.
    EXPECT_EQ(report.noAmbiguityLabel(), nullptr);
    EXPECT_EQ(report.zeroSungWarning(), nullptr);
    EXPECT_EQ(report.entryList(), nullptr);
    CleanupSheetView &sheet = *m_controller->sheet();
    // Apply and Cancel give way to a single Close once there is a report. isVisibleTo() asks about
    // the button's own state relative to the sheet.
    EXPECT_FALSE(sheet.applyButton()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.cancelButton()->isVisibleTo(&sheet));
    EXPECT_TRUE(sheet.closeButton()->isVisibleTo(&sheet));
}

TEST_F(CleanupWindowTest, ARunWithChangesCountsThemLargestFirstAndJumpsFromItsRows)
{
    const QUuid kept = QUuid::createUuid();
    const QUuid removed = QUuid::createUuid();
    // The smaller count goes in first, so the order shown can't simply be the order of insertion.
    m_prepared.bump(QStringLiteral("空白除去"), 1);
    m_prepared.bump(QStringLiteral("記号除去"), 3);
    // Counts and entries are independent: the total of 4 is the sum 1 + 3 of the bumps, although
    // only two entries are listed.
    m_prepared.entries = {change(QStringLiteral("記号除去"), kept, 480, QStringLiteral("か！"), QString()),
                          change(QStringLiteral("単独「っ」統合"), removed, 960, QStringLiteral("っ"), QString())};
    CleanupReportView &report = runToReport();
    EXPECT_EQ(report.totalValue()->text(), QStringLiteral("4 回"));
    EXPECT_EQ(report.totalValue()->colorRole(), StudioColor::StudioAccent);
    ASSERT_EQ(report.countLabels().size(), 2);
    // The label with count 3 comes first, and it shows the help wording for the action instead of
    // the action's own name.
    EXPECT_EQ(report.countLabels()[0]->text(), QStringLiteral("記号（! ? 。 、 鉤括弧 …）を歌詞から消す"));
    ASSERT_NE(report.noAmbiguityLabel(), nullptr);
    EXPECT_TRUE(report.noAmbiguityLabel()->isVisibleTo(&report));
    EXPECT_EQ(report.entryModel()->index(0).data(CleanupEntryListModel::AfterTextRole).toString(),
              QStringLiteral("「(空)」"));

    QListView *list = report.entryList();
    for (int row : {0, 1}) {
        // Item views receive mouse events on their viewport, so the row's rectangle is used in
        // viewport coordinates and the click is sent there.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    ASSERT_EQ(m_jumps.size(), 2);
    EXPECT_EQ(m_jumps[0].noteID, kept);
    EXPECT_EQ(m_jumps[0].tick, 480);
    // The removed note's row hands over its tick for the piano roll to fall back on.
    EXPECT_EQ(m_jumps[1].noteID, removed);
    EXPECT_EQ(m_jumps[1].tick, 960);
}

TEST_F(CleanupWindowTest, TheEntryListEndsAtARowWithinItsCap)
{
    // Fifty rows are far more than the cap of 220 can hold, so the list has to be cut short.
    for (int i = 0; i < 50; ++i)
        m_prepared.entries.append(change(QStringLiteral("記号除去"), QUuid::createUuid(), i * 480, QStringLiteral("か！"),
                                         QStringLiteral("か")));
    m_prepared.bump(QStringLiteral("記号除去"), 50);
    CleanupReportView &report = runToReport();
    QListView *list = report.entryList();
    const int height = list->height();
    EXPECT_LE(height, 220);
    const int row = list->visualRect(list->model()->index(0, 0)).height();
    // The list must end at a row's edge, not halfway through one. With rows 30 high, a height of
    // 210 would pass and 220 would not.
    EXPECT_EQ(height % row, 0) << height << " " << row;
    // The list sits directly in the widget that shows the hint for more rows. The cast gives null
    // if the parent is anything else.
    auto *area = qobject_cast<ScrollMoreBelow *>(list->parentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->hintPresent());
}

TEST_F(CleanupWindowTest, AReportWithNothingLeftToSingWarns)
{
    m_prepared.sungNotesBecameZero = true;
    CleanupReportView &report = runToReport();
    ASSERT_NE(report.zeroSungWarning(), nullptr);
    EXPECT_TRUE(report.zeroSungWarning()->isVisibleTo(&report));
}

TEST_F(CleanupWindowTest, DecisionCardsSettleAndLoseTheirFixesOnceAnotherSongIsOpen)
{
    // The document is set before the run, so the decisions belong to this song until another one
    // is set further down.
    m_model->setDocument(MusicDocument{});
    ValidationIssue ghost;
    ghost.id = ValidationIssue::freshID();
    ghost.category = ValidationIssue::Category::ghostVelocity;
    ghost.message = QStringLiteral("強さ 0");
    ghost.suggestions = {{QStringLiteral("強さ 100"), SuggestionAction::setVelocity(100)}};
    // Copied from the first issue and given its own id, so the cards are separate. Its category
    // and lack of suggestions leave the card with neither a policy menu nor fix buttons.
    ValidationIssue other = ghost;
    other.id = ValidationIssue::freshID();
    other.category = ValidationIssue::Category::symbols;
    other.suggestions.clear();
    ValidationIssue third = ghost;
    third.id = ValidationIssue::freshID();
    m_prepared.pendingDecisions = {ghost, other, third};
    CleanupReportView &report = runToReport();
    QList<CleanupDecisionCard *> cards = report.decisionCards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_TRUE(report.decisionsHeading()->text().contains(QStringLiteral("3")));
    EXPECT_NE(cards[0]->policyMenuButton(), nullptr);
    EXPECT_EQ(cards[1]->policyMenuButton(), nullptr);
    EXPECT_TRUE(cards[1]->suggestionButtons().isEmpty());

    // Skipping settles the middle card. The heading's count drops from 3 to 2 with it.
    cards[1]->skipButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(report.decisionCards().size(), 2);
    EXPECT_TRUE(report.decisionsHeading()->text().contains(QStringLiteral("2")));

    // Another song: the fixes are off, Skip still works.
    m_model->setDocument(MusicDocument{});
    m_model->resetUndoHistory();
    QCoreApplication::processEvents();
    // Fetched again because `cards` is an earlier copy of the list and still holds the card that
    // was skipped.
    cards = report.decisionCards();
    ASSERT_EQ(cards.size(), 2);
    // A fix would edit a song the report wasn't made for. Skip and the policy menu don't touch
    // notes and stay on.
    EXPECT_FALSE(cards[0]->suggestionButtons().front()->isEnabled());
    EXPECT_TRUE(cards[0]->skipButton()->isEnabled());
    EXPECT_TRUE(cards[0]->policyMenuButton()->isEnabled());

    // The cards follow a change of language.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // These are the same card objects as before the switch, so their texts have to change in
    // place.
    EXPECT_EQ(cards[0]->skipButton()->labelText(), QStringLiteral("Skip"));
    EXPECT_EQ(cards[0]->policyMenuButton()->text(), QStringLiteral("Always do this"));
    EXPECT_EQ(cards[0]->policyMenuButton()->menu()->actions().front()->text(),
              QStringLiteral("Auto-fix this pattern from now on"));
}

TEST_F(CleanupWindowTest, ShowingAgainKeepsTheWindowAndItsPlaceWithAFreshSheet)
{
    m_prepared.bump(QStringLiteral("記号除去"), 1);
    runToReport();
    QWidget *window = m_controller->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("歌詞と音符を自動で直す"));
    EXPECT_EQ(window->size(), QSize(560, 520));
    // Moved off its first placement, so that a window placed anew by the next show would be
    // noticed.
    window->move(window->pos() + QPoint(30, 20));
    const QPoint place = window->pos();
    // A QPointer turns null when its object is deleted, which makes the old sheet's end observable
    // without touching freed memory.
    QPointer<CleanupSheetView> old = m_controller->sheet();
    window->close();
    EXPECT_FALSE(window->isVisible());

    CleanupSheetView &sheet = showSheet();
    // The window is reused while the sheet inside it is replaced, so the position survives and the
    // old report doesn't.
    EXPECT_EQ(m_controller->window(), window);
    EXPECT_EQ(window->pos(), place);
    EXPECT_NE(&sheet, old.data());
    EXPECT_EQ(sheet.reportView(), nullptr);
    EXPECT_NE(sheet.optionsView(), nullptr);
    EXPECT_GE(sheet.minimumWidth(), 540);
    EXPECT_GE(sheet.minimumHeight(), 480);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() doesn't carry out deferred deletions here, so they are sent by hand before
    // the old sheet is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    window->showMinimized();
    showSheet();
    EXPECT_FALSE(window->isMinimized()) << "asked for again, a minimised window comes back";
}

TEST_F(CleanupWindowTest, TheFirstPlacementKeepsTheRightEdgeInsideTheScreen)
{
    // In the last two cases the edge decides: 1100 - 24 - 560 = 516 and 700 - 24 - 560 = 116. In
    // the first the limit would be 1976, so the position of 1360 is free of it.
    const struct {
        QRect available;
        int width;
        int x;
    } cases[] = {
        {QRect(0, 25, 2560, 1415), 560, 1360},
        {QRect(100, 0, 1000, 800), 560, 516},
        {QRect(0, 0, 700, 600), 560, 116},
    };
    for (const auto &c : cases) {
        const int x = CleanupWindowController::firstX(c.available, c.width);
        EXPECT_EQ(x, c.x);
        // QRect::right() is the last column inside, one less than left plus width, hence the + 1.
        // At least 24 must remain between the window and that edge.
        EXPECT_LE(x + c.width, c.available.right() + 1 - 24);
    }
}

TEST_F(CleanupWindowTest, TheHelpSheetShowsExamplesOnlyWhereGivenAndKeepsItsFrame)
{
    // A larger text size must enlarge the item texts but leave the sheet's frame at its fixed
    // size.
    TextScale::shared().setSize(TextScale::Size::Large);
    int closes = 0;
    CleanupHelpSheet help([&] { ++closes; });
    help.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(help.size(), QSize(620, 600));

    QList<CleanupHelpItem> items;
    // Flattens the sections into one list, so that items and widgets can be compared by index.
    // This relies on both following the same order.
    for (const CleanupHelpSection &section : cleanupHelpSections())
        items.append(section.items);
    ASSERT_EQ(help.items().size(), 21);
    ASSERT_EQ(items.size(), 21);
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(help.items()[i].exampleRow != nullptr, items[i].example.has_value()) << i;
        EXPECT_EQ(help.items()[i].title->font().pixelSize(), 15);
        EXPECT_EQ(help.items()[i].detail->font().pixelSize(), 14);
    }
    EXPECT_EQ(help.items()[15].exampleRow, nullptr); // the overlap trim has none

    // Escape, Return and the header button are tried in turn, with the sheet shown again before
    // the next. The counter must rise by exactly one each time, so the callback may not run twice
    // for one close.
    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    help.show();
    QTest::keyClick(&help, Qt::Key_Return);
    EXPECT_EQ(closes, 2);
    help.show();
    help.headerCloseButton()->click();
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(help.isVisible());
}

TEST_F(CleanupWindowTest, HelpTextsAndSectionTitlesReadInEnglish)
{
    CleanupHelpSheet help([] {});
    // Switched after the sheet was built, so titles and button have to be translated while it
    // exists.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(help.closeButton()->text(), QStringLiteral("Close"));
    ASSERT_EQ(help.sectionTitles().size(), 3);
    // The item counts are part of the titles: 14 + 4 + 3 make the 21 items of the help.
    EXPECT_EQ(help.sectionTitles()[0]->text(), QStringLiteral("Fix lyrics (14 items)"));
    EXPECT_EQ(help.sectionTitles()[1]->text(), QStringLiteral("Note structure (4 items)"));
    EXPECT_EQ(help.sectionTitles()[2]->text(), QStringLiteral("Tempo & time signature (3 items)"));
    const AppLanguage &language = AppLanguage::shared();
    EXPECT_NE(language.localized(cleanupHelpIntroduction()), cleanupHelpIntroduction());
    for (const CleanupHelpSection &section : cleanupHelpSections()) {
        for (const CleanupHelpItem &item : section.items) {
            // A text that comes back unchanged counts as having no English version, and the
            // message names it.
            EXPECT_NE(language.localized(item.title), item.title) << item.title.toStdString();
            EXPECT_NE(language.localized(item.detail), item.detail) << item.detail.toStdString();
        }
    }
}

TEST_F(CleanupWindowTest, TheMoreBelowHintWorksAroundAnItemView)
{
    // Declared before the area that takes in the view, so it is destroyed after it and the view
    // never refers to a dead model.
    QStandardItemModel rows;
    for (int i = 0; i < 100; ++i)
        rows.appendRow(new QStandardItem(QStringLiteral("row %1").arg(i)));
    auto *view = new QListView;
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setModel(&rows);
    ScrollMoreBelow area(view, std::nullopt, StudioColor::StudioBackground);
    area.resize(300, 200);
    area.show();
    QCoreApplication::processEvents();
    // A QListView scrolls but is no QScrollArea, so the narrower accessor gives null and the
    // general one gives the view.
    EXPECT_EQ(area.scrollArea(), nullptr);
    EXPECT_EQ(area.scrollView(), view);
    EXPECT_TRUE(area.hintPresent());
    EXPECT_TRUE(area.hintVisible());
    // At the very end the hint is hidden but still counts as present: that says the content
    // overflows, while visibility says there is more below the current position.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_TRUE(area.hintPresent());
    EXPECT_FALSE(area.hintVisible());
}

} // namespace
} // namespace orvel
