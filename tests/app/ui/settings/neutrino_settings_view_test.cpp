/*
 * Exercises the NEUTRINO pane of the settings against a real application state, from the click to
 * what ends up on screen and in storage. The fixture's members, such as chosen, launchWorks and
 * aiStarts, decide how the services handed to the pane answer, and its counters record what the
 * pane asked of them. Each test sets these up, builds the pane with makePane, acts on its widgets
 * and then reads back the labels, config.json, the stored defaults or the process launch. Test
 * starts and voice loading finish later, so their results are awaited, while queued relabelling
 * and quitting need a turn of the event loop. Language, text size and theme are shared by the
 * process, so the order in which a test sets them and builds its pane matters.
 */
#include "app/ui/settings/neutrino_settings_view.h"

#include "app/ui/settings/settings_fixture.h"
#include "app/fake_user_prompts.h"
#include "app/ui/settings/cleanup_policy_card.h"
#include "app/ui/settings/neutrino_folder_verdict_row.h"
#include "app/ui/settings/settings_palette.h"
#include "base/ui/card_view.h"
#include "base/ui/path_row_view.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "editor/piano_roll_view_model.h"
#include "support/message_box_answerer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace orvel {
namespace {

class NEUTRINOSettingsViewTest : public testing::SettingsFixture {
  protected:
    // Every visible text of the pane.
    static QStringList shownTexts(const QWidget &pane)
    {
        // Visibility is asked relative to the pane, which also works when the pane itself is not
        // on screen. Labels and buttons are gathered separately because a button's text is not a
        // QLabel.
        QStringList texts;
        for (const QLabel *label : pane.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&pane) && !label->text().isEmpty())
                texts << label->text();
        }
        for (const QAbstractButton *button : pane.findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(&pane) && !button->text().isEmpty())
                texts << button->text();
        }
        return texts;
    }

    static StudioLabel *labelShowing(const QWidget &pane, const QString &text)
    {
        // Finds the first label with exactly this text, visible or not, and gives null when there
        // is none. The text has to be in the language currently shown.
        for (StudioLabel *label : pane.findChildren<StudioLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    // A folder with NEUTRINO's parts as the check list looks for them, and
    // one voice.
    QString neutrinoShapedFolder(const QString &name, const QString &voice)
    {
        const QString folder = scratch(name);
        // Empty files are enough, since the parts are looked for by name. Calling this for a
        // folder that already exists adds the parts to it, which the unpacking test uses.
        writeFile(folder + QStringLiteral("/bin/neutrino"), "");
        writeFile(folder + QStringLiteral("/bin/musicXMLtoLabel"), "");
        // A voice is a folder below model, so this one path creates both the model part and the
        // voice.
        QDir().mkpath(folder + QStringLiteral("/model/") + voice);
        return folder;
    }

    // Keeps the order of the state's list, so comparing with an expected list checks the order as
    // well.
    QStringList voiceNames() const
    {
        QStringList names;
        for (const CharacterModel &voice : state->characters())
            names << voice.name;
        return names;
    }
};

TEST_F(NEUTRINOSettingsViewTest, WithoutAFolderThereIsNoCheckListOrRepairCard)
{
    auto pane = makePane();
    EXPECT_FALSE(pane->checkList()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->fixupCard()->isVisibleTo(pane.get()));
    // The cleanup and AI cards do not depend on a folder and stay visible without one.
    EXPECT_TRUE(pane->cleanupCard()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->aiCard()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->folderRow()->shownText(600), QStringLiteral("フォルダを選択してください"));
    EXPECT_EQ(checks.load(), 0) << "nothing is test-started without a folder";
}

TEST_F(NEUTRINOSettingsViewTest, AChosenFolderShowsBothCardsAndIsStoredWhileACancelWritesNothing)
{
    auto pane = makePane();
    // Comparing the whole file's bytes would show any write that changed it, not just a changed
    // folder.
    const QByteArray before = configBytes();
    // An empty choice stands for a cancelled folder dialog.
    chosen.reset();
    pane->chooseFolder();
    EXPECT_EQ(configBytes(), before);
    EXPECT_FALSE(pane->checkList()->isVisibleTo(pane.get()));

    const QString folder = neutrinoShapedFolder(QStringLiteral("NEUTRINO"), QStringLiteral("A"));
    chosen = folder;
    pane->chooseFolder();
    EXPECT_EQ(state->config().neutrinoDirectory, folder);
    EXPECT_TRUE(configBytes().contains(folder.toUtf8()));
    EXPECT_TRUE(pane->checkList()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->fixupCard()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->folderRow()->path(), folder);
    EXPECT_EQ(pane->checkList()->folder(), folder);
    EXPECT_EQ(pane->fixupCard()->folder(), folder);
    // The check list starts its test away from this call, so the count is awaited; it must be one,
    // although two cards were given the folder.
    EXPECT_TRUE(waitFor([&] { return checks.load() == 1; }));
}

TEST_F(NEUTRINOSettingsViewTest, ARecheckAdvancesTheTokenAndStartsNeutrinoAgain)
{
    const QString folder = scratch(QStringLiteral("NEUTRINO"));
    QDir().mkpath(folder + QStringLiteral("/bin"));
    // The folder is in the configuration before the pane is built, so the pane starts with its
    // cards shown and a first check running.
    state->editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    auto pane = makePane();
    // The first number counts the pane's own rechecks and the second is the application's repair
    // revision. The recheck below gives 1-0, and setting the revision to 1 then gives 1-1.
    EXPECT_EQ(pane->refreshToken(), QStringLiteral("0-0"));
    // The first answer has to be in before the count is taken, or the first check could be
    // mistaken for the one the recheck starts.
    ASSERT_TRUE(waitFor([&] { return pane->checkList()->testStart().has_value(); }));
    const int before = checks.load();

    pane->fixupCard()->recheckButton()->click();
    EXPECT_EQ(pane->refreshToken(), QStringLiteral("1-0"));
    EXPECT_EQ(pane->checkList()->refreshToken(), QStringLiteral("1-0"));
    EXPECT_FALSE(pane->checkList()->testStart().has_value()) << "checking again at once";
    EXPECT_TRUE(waitFor([&] { return checks.load() == before + 1; }));

    // The application's own repair counts too.
    state->setNeutrinoFixupRevision(1);
    EXPECT_EQ(pane->checkList()->refreshToken(), QStringLiteral("1-1"));
}

TEST_F(NEUTRINOSettingsViewTest, EnglishRelabelsEverythingButTheLanguageNames)
{
    // The pane is built in the starting language and switched afterwards, so this covers
    // relabelling existing widgets and not just building them in English.
    auto pane = makePane();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    QCoreApplication::processEvents();
    const QStringList texts = shownTexts(*pane);
    EXPECT_TRUE(texts.contains(QStringLiteral("Text Size")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Restart App")));
    // The row may shorten its text to fit the field, so the row's full text at a width of 600 is
    // accepted as well.
    EXPECT_TRUE(texts.contains(QStringLiteral("Choose a folder")) ||
                pane->folderRow()->shownText(600) == QStringLiteral("Choose a folder"));
    // Matches kana and the common Chinese characters. Korean letters lie outside both ranges, so
    // of the language names only the Japanese and Chinese ones have to be excused.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    const QStringList asWritten{QStringLiteral("日本語"), QStringLiteral("简体中文")};
    for (const QString &text : texts) {
        if (!asWritten.contains(text)) {
            EXPECT_FALSE(text.contains(japanese)) << text.toStdString();
        }
    }
    for (const QString &name : {QStringLiteral("日本語"), QStringLiteral("English"),
                                QStringLiteral("简体中文"), QStringLiteral("한국어")})
        EXPECT_TRUE(texts.contains(name)) << name.toStdString();
    // The picker's buttons are numbered by the enum's values, which is why the value can be used
    // to find the button.
    EXPECT_TRUE(pane->languagePicker()->button(int(AppLanguage::Lang::En))->isChecked());
}

// The folder card calls the chosen folder NEUTRINO only when the check
// list's parts are there; the folder above NEUTRINO, as unzipping leaves
// it, is told to choose the one inside (the tests' stand-in NEUTRINO).
TEST_F(NEUTRINOSettingsViewTest, TheFolderCardIsHeadedByTheChecks)
{
    const QString standIn = QStringLiteral(ORVEL_FAKE_NEUTRINO);
    const QString empty = scratch(QStringLiteral("empty"));
    QDir().mkpath(empty);
    // Going from the parent folder to the empty one also checks that the hint disappears again:
    // only the first has a NEUTRINO inside to point to. The hint names the last part of that
    // folder's path.
    const struct {
        const char *what;
        QString folder;
        bool found;
        QString hint; // empty: none shown
    } cases[] = {
        {"the folder above NEUTRINO", QFileInfo(standIn).absolutePath(), false,
         QStringLiteral("中にある「%1」フォルダを選んでください")
             .arg(QFileInfo(standIn).fileName())},
        {"an empty folder", empty, false, {}},
        {"NEUTRINO itself", standIn, true, {}},
    };
    // One pane goes through all the cases, so each verdict has to replace the one before it.
    auto pane = makePane();
    EXPECT_FALSE(pane->folderVerdict()->isVisibleTo(pane.get())) << "no folder yet";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chosen = c.folder;
        pane->chooseFolder();
        NEUTRINOFolderVerdictRow *verdict = pane->folderVerdict();
        ASSERT_TRUE(verdict->isVisibleTo(pane.get()));
        EXPECT_EQ(verdict->heading()->text(),
                  c.found ? QStringLiteral("NEUTRINOが見つかりました")
                          : QStringLiteral("NEUTRINO のフォルダではありません"));
        EXPECT_EQ(verdict->heading()->colorRole(),
                  c.found ? SettingsPalette::kSuccess : SettingsPalette::kError);
        EXPECT_EQ(verdict->mark()->symbol(), c.found ? QStringLiteral("checkmark.seal.fill")
                                                     : QStringLiteral("xmark.octagon.fill"));
        // The mark and the heading must agree in colour, whichever verdict is shown.
        EXPECT_EQ(verdict->mark()->colorRole(), verdict->heading()->colorRole());
        EXPECT_EQ(verdict->hint()->isVisibleTo(pane.get()), !c.hint.isEmpty());
        if (!c.hint.isEmpty())
            EXPECT_EQ(verdict->hint()->text(), c.hint);
    }
    // The heading follows the language with the rest of the pane.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->folderVerdict()->heading()->text(), QStringLiteral("NEUTRINO found"));
}

// The folder above NEUTRINO, chosen over a working NEUTRINO, is only shown:
// the card gives its verdict and names the folder kept in use, config.json
// keeps the working folder and the voices stay listed; the card's button
// takes the NEUTRINO inside, as choosing it would. The same for a download
// folder holding another NEUTRINO, whose voices come with it.
TEST_F(NEUTRINOSettingsViewTest, AFolderThatIsNotNEUTRINONeverReplacesOneThatIs)
{
    // The path is cleaned because it is compared as a string with the configured and shown folders
    // below.
    const QString standIn = QDir::cleanPath(QStringLiteral(ORVEL_FAKE_NEUTRINO));
    const QString other =
        neutrinoShapedFolder(QStringLiteral("Downloads/NEUTRINO-2"), QStringLiteral("OtherVoice"));
    const struct {
        const char *what;
        QString above;
        QString inner;
        QStringList innerVoices;
    } cases[] = {
        {"the folder above the working one", QFileInfo(standIn).absolutePath(), standIn,
         {QStringLiteral("TestVoiceA"), QStringLiteral("TestVoiceB")}},
        {"a folder holding another NEUTRINO", QFileInfo(other).absolutePath(), other,
         {QStringLiteral("OtherVoice")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the same working folder, because the round before it ends by
        // taking its inner folder, which may be a different one.
        state->editConfig([&](NEUTRINOConfig &config) { config.neutrinoDirectory = standIn; });
        state->loadCharacters();
        // Voices load after the call returns. Both must be listed before they are noted as the
        // working set, or the later comparison would be with a partial list.
        ASSERT_TRUE(waitFor([&] { return voiceNames().size() == 2; })) << voiceNames().join(u',').toStdString();
        const QStringList working = voiceNames();
        auto pane = makePane();
        // Taken after the working folder is stored, so that any later difference comes from the
        // choice made below.
        const QByteArray config = configBytes();
        ASSERT_TRUE(config.contains(standIn.toUtf8()));

        chosen = c.above;
        pane->chooseFolder();
        // The next checks expect that nothing changed, so there is no event to wait for. A few
        // turns give queued work the chance to run first.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(configBytes(), config) << "config.json keeps the working folder";
        EXPECT_EQ(state->config().neutrinoDirectory, standIn);
        EXPECT_EQ(voiceNames(), working) << "the voices stay listed";
        // A folder that fails the checks is held here as a pending choice. The cards show it while
        // the configuration keeps the working one.
        EXPECT_EQ(pane->chosenFolder(), c.above);
        EXPECT_EQ(pane->folderRow()->path(), c.above) << "the card shows the chosen folder";
        EXPECT_EQ(pane->checkList()->folder(), c.above);
        NEUTRINOFolderVerdictRow *verdict = pane->folderVerdict();
        EXPECT_EQ(verdict->heading()->text(), QStringLiteral("NEUTRINO のフォルダではありません"));
        EXPECT_TRUE(verdict->keptLine()->isVisibleTo(pane.get()));
        EXPECT_EQ(verdict->keptLine()->text(),
                  QStringLiteral("使う NEUTRINO フォルダは「%1」のままです")
                      .arg(QFileInfo(standIn).fileName()));
        StudioButton *take = verdict->takeSuggestedButton();
        ASSERT_TRUE(take->isVisibleTo(pane.get()));
        // The button names the inner folder by the last part of its path: for Downloads/NEUTRINO-2
        // it offers NEUTRINO-2.
        EXPECT_EQ(take->text(), QStringLiteral("「%1」を使う").arg(QFileInfo(c.inner).fileName()));

        // The click stores the folder at once and clears the pending choice, while the voices
        // follow later and are awaited. In the first case the inner folder is the one already in
        // use, so only the pending choice goes away.
        take->click();
        EXPECT_EQ(state->config().neutrinoDirectory, c.inner);
        EXPECT_TRUE(configBytes().contains(c.inner.toUtf8()));
        EXPECT_EQ(pane->chosenFolder(), std::nullopt);
        EXPECT_EQ(pane->folderRow()->path(), c.inner);
        EXPECT_TRUE(waitFor([&] { return voiceNames() == c.innerVoices; }))
            << voiceNames().join(u',').toStdString();
        // The same verdict row is updated in place: the heading turns to found, and the kept line
        // and the button are hidden.
        EXPECT_EQ(verdict->heading()->text(), QStringLiteral("NEUTRINOが見つかりました"));
        EXPECT_FALSE(verdict->keptLine()->isVisibleTo(pane.get()));
        EXPECT_FALSE(take->isVisibleTo(pane.get()));
    }
}

// A chosen folder that is not NEUTRINO yet is taken once it passes: the
// user unpacks NEUTRINO into it and checks again.
TEST_F(NEUTRINOSettingsViewTest, AChosenFolderIsTakenOnceARecheckFindsNEUTRINOThere)
{
    const QString standIn = QDir::cleanPath(QStringLiteral(ORVEL_FAKE_NEUTRINO));
    state->editConfig([&](NEUTRINOConfig &config) { config.neutrinoDirectory = standIn; });
    auto pane = makePane();
    // The folder exists but is empty, so choosing it leaves it pending beside the working one.
    const QString folder = scratch(QStringLiteral("NEUTRINO-unpacking"));
    QDir().mkpath(folder);
    chosen = folder;
    pane->chooseFolder();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Stops here if the choice is not pending, since the recheck below would then have nothing to
    // take.
    ASSERT_EQ(pane->chosenFolder(), folder);
    EXPECT_EQ(state->config().neutrinoDirectory, standIn);

    // Same name as above, so the parts and a voice are added to the pending folder itself. The
    // card does not know of them until the recheck.
    neutrinoShapedFolder(QStringLiteral("NEUTRINO-unpacking"), QStringLiteral("NewVoice"));
    // The recheck looks at the pending folder, not the configured one. As it now passes, it
    // becomes the configured folder and its voice replaces the old list.
    pane->fixupCard()->recheckButton()->click();
    EXPECT_TRUE(waitFor([&] { return state->config().neutrinoDirectory == folder; }));
    EXPECT_EQ(pane->chosenFolder(), std::nullopt);
    EXPECT_TRUE(waitFor([&] { return voiceNames() == QStringList{QStringLiteral("NewVoice")}; }))
        << voiceNames().join(u',').toStdString();
}

// The folder path shows as much of itself as its field holds, whatever
// changed the field's width: a language switch (which builds the row
// again), a narrower or wider window.
TEST_F(NEUTRINOSettingsViewTest, TheFolderPathFillsItsFieldAfterALanguageSwitchOrAResize)
{
    const QString folder = scratch(QStringLiteral("voices/NEUTRINO"));
    QDir().mkpath(folder + QStringLiteral("/bin"));
    state->editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    auto pane = makePane();
    // The steps build on each other: each keeps the width or language the earlier ones left. The
    // path fits whole at the pane's first width and at 820, but not at 420.
    const struct {
        const char *step;
        std::function<void()> act;
        bool whole;
    } steps[] = {
        {"English", [] { AppLanguage::shared().setLanguage(AppLanguage::Lang::En); }, true},
        {"narrow", [&] { pane->resize(420, 760); }, false},
        {"wide again", [&] { pane->resize(820, 760); }, true},
        {"Japanese", [] { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        // Relabelling and layout take some turns of the event loop, and the field's width is only
        // meaningful after them.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Fetched again at every step, because a language switch replaces the row and an earlier
        // pointer would be stale.
        const PathRowView *row = pane->folderRow();
        const StudioLabel *field = row->fieldLabel();
        // The text on screen must be what the row works out for the field's present width, so a
        // text fitted to an earlier width fails here even if it looks reasonable.
        EXPECT_EQ(field->text(), row->shownText(field->width()));
        if (step.whole)
            EXPECT_EQ(field->text(), folder);
        else
            EXPECT_LT(field->text().size(), folder.size());
    }
}

TEST_F(NEUTRINOSettingsViewTest, PickersSetTheirOwnersAndExtraLargeTextScales)
{
    auto pane = makePane();
    // The size applies within the click: the fonts below are read without turning the event loop.
    pane->textSizePicker()->button(int(TextScale::Size::XLarge))->click();
    EXPECT_EQ(TextScale::shared().size(), TextScale::Size::XLarge);
    // The same three steps as in the check list: 18 pixels for a title, 17 for a description and
    // 16 for a note.
    EXPECT_EQ(labelShowing(*pane, QStringLiteral("文字サイズ"))->font().pixelSize(), 18);
    EXPECT_EQ(labelShowing(*pane, QStringLiteral("アプリの表示言語を切り替えます（即時反映・再起動不要）。"))
                  ->font()
                  .pixelSize(),
              17);
    EXPECT_EQ(labelShowing(*pane, QStringLiteral("標準のボタンやファイル選択の画面に反映するには、アプリの再起動が必要です。"))
                  ->font()
                  .pixelSize(),
              16);
    pane->themePicker()->button(int(ThemePreference::Mode::Light))->click();
    EXPECT_EQ(ThemePreference::shared().mode(), ThemePreference::Mode::Light);
    // The theme buttons exclude each other, so checking one has to clear the other.
    EXPECT_TRUE(pane->themePicker()->button(int(ThemePreference::Mode::Light))->isChecked());
    EXPECT_FALSE(pane->themePicker()->button(int(ThemePreference::Mode::Dark))->isChecked());
}

TEST_F(NEUTRINOSettingsViewTest, TheThemeCardIsAsWideAsItsContentWithItsCaptionOnOneLine)
{
    for (const auto lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En}) {
        SCOPED_TRACE(AppLanguage::rawValue(lang).toStdString());
        // Set before the pane is built, so each round measures a pane made in that language. The
        // captions differ in length, and the card has to fit both.
        AppLanguage::shared().setLanguage(lang);
        auto pane = makePane();
        // Wide enough that a card filling the pane would clearly be wider than its caption.
        pane->resize(1200, 900);
        QCoreApplication::processEvents();
        // Starts from the label with the title and climbs through its parents to the enclosing
        // card. The result is null when the title or the card is not found, which the assertion
        // below catches.
        const auto cardOf = [&](const char *title) {
            QWidget *w = labelShowing(*pane, AppLanguage::shared().localized(QString::fromUtf8(title)));
            while (w && !qobject_cast<CardView *>(w))
                w = w->parentWidget();
            return w;
        };
        QWidget *theme = cardOf("テーマ");
        QWidget *textSize = cardOf("文字サイズ");
        ASSERT_TRUE(theme && textSize);
        StudioLabel *caption = labelShowing(
            *pane, AppLanguage::shared().localized(QStringLiteral("アプリ全体の配色を切り替えます（即時反映・再起動不要）。")));
        ASSERT_TRUE(caption);
        // One line, and the card no wider than the line and its insets need.
        EXPECT_EQ(caption->height(), caption->heightForWidth(100000));
        const int line = caption->fontMetrics().horizontalAdvance(caption->text());
        EXPECT_GE(caption->width(), line);
        // Allows 14 pixels of inset on each side and 4 to spare, 32 in all: a caption 400 pixels
        // wide permits a card of at most 432.
        EXPECT_LE(theme->width() - line, 14 + 14 + 4);
        EXPECT_LT(theme->width(), textSize->width());
        // The cards may have different parents, so both left edges are converted to the pane's
        // coordinates before they are compared.
        EXPECT_EQ(theme->mapTo(pane.get(), QPoint()).x(), textSize->mapTo(pane.get(), QPoint()).x());
    }
}

TEST_F(NEUTRINOSettingsViewTest, ARestartThatCannotStartKeepsTheApplicationAndSaysWhy)
{
    auto pane = makePane();
    // The launch service now refuses and gives a reason, which has to reach the message shown on
    // the pane.
    launchWorks = false;
    EXPECT_FALSE(pane->relaunchApplication());
    QCoreApplication::processEvents();
    EXPECT_EQ(quitCount, 0);
    EXPECT_TRUE(pane->relaunchMessage()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->relaunchMessage()->text().contains(QStringLiteral("no such program")));

    launchWorks = true;
    EXPECT_TRUE(pane->relaunchApplication());
    // The quit is posted to the event loop so that relaunchApplication can return first; it
    // happens in the next turn.
    EXPECT_EQ(quitCount, 0) << "the quit is queued";
    QCoreApplication::processEvents();
    EXPECT_EQ(quitCount, 1);
    EXPECT_EQ(launchedProgram, QCoreApplication::applicationFilePath());
    // The new instance is told this process's id through its environment, so that it knows which
    // process it follows.
    EXPECT_EQ(launchedEnvironment.value(QLatin1String(AppRelaunch::kWaitVariable)),
              QString::number(QCoreApplication::applicationPid()));
    // The message from the failed attempt must not stay once a restart has worked.
    EXPECT_FALSE(pane->relaunchMessage()->isVisibleTo(pane.get()));
}

// A restart ends this instance, so its last snapshot comes before the new
// instance is started: when it cannot be written the user is asked, and
// staying calls the restart off instead of quitting all the same.
TEST_F(NEUTRINOSettingsViewTest, ARestartWhoseLastSnapshotFailsAsksBeforeItStarts)
{
    // The message box is answered by the text of its buttons, so the language has to be English.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // The note makes the song unsaved, so there is something for the last snapshot to write.
    state->pianoRollVM().addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
    // A plain file where the song's snapshots' folder should be.
    writeFile(state->autoSave().currentFolder(), "in the way");
    auto pane = makePane();
    // Staying comes first because the quit count adds up over both rounds: 0 after staying, then 1
    // after quitting.
    for (const bool stay : {true, false}) {
        SCOPED_TRACE(stay ? "stay" : "quit anyway");
        // Emptied each round, so that a name found afterwards means this round started the
        // program.
        launchedProgram.clear();
        const test::MessageBoxAnswerer user(stay ? QStringLiteral("Cancel")
                                                 : QStringLiteral("Quit Without Saving"));
        EXPECT_EQ(pane->relaunchApplication(), !stay);
        QCoreApplication::processEvents();
        EXPECT_EQ(user.asked().size(), 1);
        EXPECT_EQ(launchedProgram.isEmpty(), stay) << "the new instance starts only once the old may go";
        EXPECT_EQ(quitCount, stay ? 0 : 1);
        // Neither answer saves the song or marks it as saved.
        EXPECT_TRUE(state->pianoRollVM().isDirty());
    }
}

// A restart whose new instance does not start leaves this instance running
// with the song on screen: what the restart's questions gave up, the unsung
// edits or the last snapshot, is asked about again at the next quit.
TEST_F(NEUTRINOSettingsViewTest, AFailedRestartLeavesTheNextQuitAsking)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // Each case prepares one reason to ask, the answer that gives it up, and the question expected
    // both at the restart and at the next quit.
    const struct {
        const char *what;
        std::function<void()> make;
        QString answer;
        QString question;
    } cases[] = {
        {"pitch edits never sung",
         [&] {
             // The curves differ only in the middle value, 440 against 466, and that one edit is
             // enough to count as not sung.
             PitchCurve sung;
             sung.frequencies = {440.0f, 440.0f, 440.0f};
             PitchCurve drawn = sung;
             drawn.frequencies[1] = 466.0f;
             state->pianoRollVM().setOriginalPitchCurve(sung);
             state->pianoRollVM().setEditedPitchCurve(drawn);
             ASSERT_TRUE(state->pianoRollVM().unsungEdits().pitch);
         },
         QStringLiteral("Quit Without the Edits"),
         QStringLiteral("Your pitch-curve edits haven't been sung yet")},
        {"a last snapshot that cannot be written",
         [&] {
             state->pianoRollVM().addNote(NoteEvent(0, 480, 60, 100, QStringLiteral("ら")));
             writeFile(state->autoSave().currentFolder(), "in the way");
         },
         QStringLiteral("Quit Without Saving"), QStringLiteral("Your unsaved changes could not be autosaved")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The old state is destroyed before its folder is removed, and a new one is made on the
        // empty folder. The unsung pitch or the blocking file of one case thus cannot affect the
        // next.
        state.reset();
        QDir(support()).removeRecursively();
        makeState();
        c.make();
        auto pane = makePane();
        launchWorks = false;
        launchedProgram.clear();
        {
            // This answerer lives only for the restart. It is gone before the quit below, whose
            // questions go to the prompts object passed in.
            const test::MessageBoxAnswerer user(c.answer);
            EXPECT_FALSE(pane->relaunchApplication());
            ASSERT_EQ(user.asked().size(), 1);
            EXPECT_EQ(user.asked()[0].first, c.question);
        }
        // The program is recorded even when the launch fails, so this shows that the question was
        // passed and the launch attempted.
        ASSERT_FALSE(launchedProgram.isEmpty()) << "the restart went on to start the new instance";
        QCoreApplication::processEvents();
        EXPECT_EQ(quitCount, 0);

        testing::FakeUserPrompts quit;
        // The prompts object cancels unless told otherwise, so a false result means that the
        // question was asked again and respected. Had the restart's answer been remembered, the
        // quit would go ahead unasked.
        EXPECT_FALSE(state->prepareQuit(quit)) << "asked, and the question's cancel stays";
        EXPECT_EQ(quit.warnings.size(), 1);
        if (!quit.warnings.isEmpty())
            EXPECT_EQ(quit.warnings[0].message, c.question);
        // The pane goes before the state it was built on.
        pane.reset();
        state.reset();
    }
}

// --- The AI card ---------------------------------------------------------------------------

TEST_F(NEUTRINOSettingsViewTest, AICardStoresWhatTheSwitchDidAndShowsAFailure)
{
    auto pane = makePane();
    AIConnectCard *card = pane->aiCard();
    // Here isEnabled() tells whether the AI connection is on, not whether the widget accepts
    // input: the switch can still be clicked while it is false.
    EXPECT_FALSE(card->isEnabled()) << "no stored default: off";
    EXPECT_FALSE(card->failureRow()->isVisibleTo(card));

    // A failed start turns the switch back off and stores false, so what is kept is the result and
    // not the wish.
    aiStarts = false;
    card->toggle()->click();
    EXPECT_FALSE(card->isEnabled());
    EXPECT_FALSE(card->toggle()->isChecked());
    EXPECT_TRUE(card->failureRow()->isVisibleTo(card));
    EXPECT_EQ(defaults()->value(QStringLiteral("orvelMcpEnabled")), QVariant(false));

    aiStarts = true;
    // A successful start has to clear the failure row left by the attempt before.
    card->toggle()->click();
    EXPECT_TRUE(card->isEnabled());
    EXPECT_FALSE(card->failureRow()->isVisibleTo(card));
    EXPECT_EQ(defaults()->value(QStringLiteral("orvelMcpEnabled")), QVariant(true));

    card->toggle()->click();
    EXPECT_EQ(aiStops, 1);
    EXPECT_FALSE(card->isEnabled());
    EXPECT_EQ(defaults()->value(QStringLiteral("orvelMcpEnabled")), QVariant(false));

    // A new card starts from what was stored.
    defaults()->setValue(QStringLiteral("orvelMcpEnabled"), true);
    // The setting was written directly, without a click, so the new card can only have learned it
    // from the stored defaults while being built.
    AIConnectCard again(services().ai);
    EXPECT_TRUE(again.isEnabled());
    EXPECT_TRUE(again.toggle()->isChecked());
}

TEST_F(NEUTRINOSettingsViewTest, AICardCopiesOneLineAndMarksOnlyItsRow)
{
    auto pane = makePane();
    AIConnectCard *card = pane->aiCard();
    ASSERT_EQ(card->copyButtons().size(), 3);
    // The buttons follow the order of the rows, and the second row is Codex. The clipboard gets
    // that row's whole command.
    card->copyButtons()[1]->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("codex mcp add orvel -- /opt/orvel/bin/orvel-mcp"));
    EXPECT_EQ(card->copied(), QStringLiteral("Codex"));
    QStringList labels;
    for (StudioButton *b : card->copyButtons())
        labels << b->text();
    EXPECT_EQ(labels, (QStringList{"コピー", "コピーしました", "コピー"}));

    // Copying another row moves the mark: the earlier button returns to its normal label.
    card->copyButtons()[2]->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("gemini ")));
    EXPECT_EQ(card->copyButtons()[1]->text(), QStringLiteral("コピー"));
    EXPECT_EQ(card->copyButtons()[2]->text(), QStringLiteral("コピーしました"));
}

// --- The rules card --------------------------------------------------------------------------

TEST_F(NEUTRINOSettingsViewTest, RulesCardListsAutomatedRulesInPatternOrderAndResetsThem)
{
    auto pane = makePane();
    CleanupPolicyCard *card = pane->cleanupCard();
    EXPECT_TRUE(card->showsEmptyState());
    EXPECT_FALSE(card->resetAllButton()->isVisibleTo(card));

    // The rule is set on the policy and not through the card, so the card has to follow the
    // store's changes by itself, without a turn of the event loop.
    policy->set(CleanupDecision::autoSkip, AmbiguousPattern::ghostVelocity);
    EXPECT_EQ(card->shownPatterns(), QList<AmbiguousPattern>{AmbiguousPattern::ghostVelocity});
    EXPECT_EQ(card->rowSymbol(AmbiguousPattern::ghostVelocity), QStringLiteral("minus.circle.fill"));
    EXPECT_NE(labelShowing(*card, QStringLiteral("強さ 0 の音符（ゴーストノート）")), nullptr);
    StudioLabel *handling = labelShowing(*card, QStringLiteral("スキップ（無視）"));
    ASSERT_NE(handling, nullptr);
    EXPECT_EQ(handling->colorRole(), SettingsPalette::kTextSecondary);

    // Set in a different order from the one expected below: ghostVelocity came first and
    // invalidYouon last, yet the list shows invalidYouon, tieLyricDup, ghostVelocity. The rows
    // follow the patterns' own order, not the order of setting.
    policy->set(CleanupDecision::autoFix, AmbiguousPattern::tieLyricDup);
    policy->set(CleanupDecision::autoFix, AmbiguousPattern::invalidYouon);
    EXPECT_EQ(card->shownPatterns(),
              (QList<AmbiguousPattern>{AmbiguousPattern::invalidYouon, AmbiguousPattern::tieLyricDup,
                                       AmbiguousPattern::ghostVelocity}));
    EXPECT_EQ(card->rowSymbol(AmbiguousPattern::tieLyricDup),
              QStringLiteral("checkmark.circle.fill"));
    EXPECT_TRUE(card->resetAllButton()->isVisibleTo(card));

    // Resetting a rule puts it back to ask, and a pattern that asks has no row, so two of the
    // three remain.
    card->resetButton(AmbiguousPattern::tieLyricDup)->click();
    EXPECT_EQ(policy->decision(AmbiguousPattern::tieLyricDup), CleanupDecision::ask);
    EXPECT_EQ(card->shownPatterns().size(), 2);

    card->resetAllButton()->click();
    EXPECT_TRUE(card->showsEmptyState());
    EXPECT_FALSE(card->resetAllButton()->isVisibleTo(card));
    // Goes through every pattern, including those this test never set: after the reset each has
    // ask written in the defaults.
    for (AmbiguousPattern pattern : allAmbiguousPatterns())
        EXPECT_EQ(defaults()->value(CleanupPolicyStore::settingsKey(pattern)).toString(),
                  QStringLiteral("ask"));

    // Resetting the last one with its own button empties the list at once.
    policy->set(CleanupDecision::autoFix, AmbiguousPattern::invalidYouon);
    card->resetButton(AmbiguousPattern::invalidYouon)->click();
    EXPECT_TRUE(card->showsEmptyState());
}

} // namespace
} // namespace orvel
