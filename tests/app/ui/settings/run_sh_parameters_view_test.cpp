/*
 * Drives the run parameter view through its own widgets, then checks the live config in the
 * application state and, in several tests, the JSON read back from disk. Config edits made before
 * makeView() show what a view displays on opening, while edits made after it show how an open view
 * follows the state. Expected texts are Japanese unless a test switches language, because the
 * fixture sets Japanese before each body runs. The last test goes through the window controller
 * and follows one window from first show to deletion.
 */
#include "app/ui/settings/run_sh_parameters_view.h"

#include "app/ui/settings/help_button.h"
#include "app/ui/settings/int_slider_with_help.h"
#include "app/ui/settings/parameters_window_controller.h"
#include "app/ui/settings/settings_fixture.h"
#include "base/ui/studio_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>

namespace orvel {
namespace {

class RunShParametersViewTest : public testing::SettingsFixture {
  protected:
    std::unique_ptr<RunShParametersView> makeView()
    {
        auto view = std::make_unique<RunShParametersView>(*state);
        view->resize(760, 780);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // Reads the file afresh on each call, so it sees only what has been written by then. A missing
    // or malformed file gives an empty object, whose lookups convert to 0, false or an empty
    // string.
    QJsonObject storedConfig() const { return QJsonDocument::fromJson(configBytes()).object(); }

    // Replaces the whole list, and each voice gets a new random id even when its name was used
    // before.
    void setVoices(const QStringList &names)
    {
        QList<CharacterModel> list;
        for (const QString &name : names)
            list.append({QUuid::createUuid(), name, QStringLiteral("/n/model/") + name});
        state->setCharacters(list);
    }

    static QStringList menuTexts(const QComboBox &menu)
    {
        QStringList texts;
        for (int i = 0; i < menu.count(); ++i)
            texts << menu.itemText(i);
        return texts;
    }
};

TEST_F(RunShParametersViewTest, TheTransposeSliderStoresAndShowsTheSemitones)
{
    auto view = makeView();
    IntSliderWithHelp *slider = view->transposeSlider();
    slider->slider()->setValue(slider->slider()->minimum());
    EXPECT_EQ(state->config().transposeKey, -12);
    EXPECT_EQ(storedConfig().value(QStringLiteral("transposeKey")).toInt(), -12);
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("-12 半音"));
    ASSERT_TRUE(slider->slider()->zeroMarkFraction().has_value());
    // Zero lies halfway in a range of -12 to 12: 12 steps out of 24.
    EXPECT_DOUBLE_EQ(*slider->slider()->zeroMarkFraction(), 0.5);
    EXPECT_FALSE(view->threadsSlider()->slider()->zeroMarkFraction().has_value());
}

TEST_F(RunShParametersViewTest, AValueOutsideTheRangeIsShownAndKeptUntilTheSliderMoves)
{
    state->editConfig([](NEUTRINOConfig &c) { c.numThreads = 64; });
    auto view = makeView();
    EXPECT_EQ(view->threadsSlider()->valueLabel()->text(), QStringLiteral("64 スレッド"));
    // A plain Qt slider clamps its value to its range, so this makes sure that merely opening the
    // view does not write a clamped number back.
    EXPECT_EQ(state->config().numThreads, 64);
    view->threadsSlider()->slider()->setValue(8);
    EXPECT_EQ(state->config().numThreads, 8);
}

TEST_F(RunShParametersViewTest, GpuControlsAppearWithTheirSwitchesAndKeepTheirFields)
{
    state->editConfig([](NEUTRINOConfig &c) { c.gpuId = 2; });
    auto view = makeView();
    // isVisibleTo() asks whether the control would show along with the view, so the answer does
    // not depend on the window really being on screen.
    EXPECT_FALSE(view->bestGpuSwitch()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->gpuNumberSlider()->isVisibleTo(view.get()));

    view->useGpuSwitch()->click();
    EXPECT_TRUE(state->config().useGpu);
    EXPECT_TRUE(view->bestGpuSwitch()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->gpuNumberSlider()->isVisibleTo(view.get()));
    EXPECT_EQ(view->gpuNumberSlider()->valueLabel()->text(), QStringLiteral("2")) << "no unit";

    view->bestGpuSwitch()->click();
    EXPECT_FALSE(view->gpuNumberSlider()->isVisibleTo(view.get()));
    // Hiding the slider must leave the number set at the start in place.
    EXPECT_EQ(state->config().gpuId, 2);

    // Every switch change is written to config.json at once.
    view->useGpuSwitch()->click();
    // The GPU switch has been on since the first click, so this click turns it off and the next
    // one turns it on again.
    EXPECT_FALSE(storedConfig().value(QStringLiteral("useGpu")).toBool());
    view->useGpuSwitch()->click();
    EXPECT_TRUE(storedConfig().value(QStringLiteral("useGpu")).toBool());

    EXPECT_FALSE(view->phraseSlider()->isVisibleTo(view.get()));
    view->singlePhraseSwitch()->click();
    EXPECT_TRUE(view->phraseSlider()->isVisibleTo(view.get()));
    // The position in skipSwitches() matters here: index 1 has to be the switch bound to skipF0.
    view->skipSwitches()[1]->click();
    EXPECT_TRUE(state->config().skipF0);
    EXPECT_TRUE(storedConfig().value(QStringLiteral("skipF0")).toBool());
}

TEST_F(RunShParametersViewTest, TheSupportMenuNeverOffersTheMainVoice)
{
    auto view = makeView();
    EXPECT_EQ(menuTexts(*view->supportModelMenu()), QStringList{QStringLiteral("（未指定）")});

    // The view is already open, so its menu has to rebuild itself when the main voice and the list
    // change.
    state->editConfig([](NEUTRINOConfig &c) { c.selectedCharacterName = QStringLiteral("B"); });
    setVoices({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(menuTexts(*view->supportModelMenu()), (QStringList{"（未指定）", "A", "C"}));
    view->supportModelMenu()->setCurrentIndex(2);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test emits
    // it by hand. With B left out, index 2 is C.
    Q_EMIT view->supportModelMenu()->activated(2);
    EXPECT_EQ(state->config().supportModel, QStringLiteral("C"));
    EXPECT_EQ(storedConfig().value(QStringLiteral("supportModel")).toString(), QStringLiteral("C"));
}

TEST_F(RunShParametersViewTest, TheTransposeTitleStaysAsWrittenWhileTheRestIsTranslated)
{
    auto view = makeView();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    QCoreApplication::processEvents();
    bool titleFound = false;
    // Searches all labels inside the slider row, and one match is enough.
    for (StudioLabel *label : view->transposeSlider()->findChildren<StudioLabel *>())
        titleFound |= label->text() == QStringLiteral("Transpose (Key)");
    EXPECT_TRUE(titleFound);
    EXPECT_EQ(view->transposeSlider()->valueLabel()->text(), QStringLiteral("0 semitones"));
    EXPECT_EQ(view->useGpuSwitch()->text(), QStringLiteral("Use GPU"));
    HelpButton *help = view->transposeSlider()->helpButton();
    EXPECT_EQ(help->accessibleName(), QStringLiteral("Transposition (-f)"));
    help->click();
    ASSERT_NE(help->popoverLabel(), nullptr);
    EXPECT_EQ(help->popoverLabel()->textFormat(), Qt::MarkdownText);
    EXPECT_TRUE(help->popoverLabel()->text().contains(QStringLiteral("semitones")));
    help->popover()->close();
}

TEST_F(RunShParametersViewTest, TheWindowIsMadeOnceWithItsSizeAndIdentifier)
{
    ParametersWindowController controller;
    controller.show(*state);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_EQ(controller.window()->objectName(), QStringLiteral("orvel.window.parameters"));
    EXPECT_EQ(controller.window()->minimumSize(), QSize(560, 420));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("合成パラメータ"));
    QWidget *first = controller.window();
    controller.show(*state);
    EXPECT_EQ(controller.window(), first);
    ASSERT_NE(controller.view(), nullptr);
    first->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() does not deliver deferred deletes outside a running event loop, so they are
    // sent explicitly. From here on "first" may dangle and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);
}

} // namespace
} // namespace orvel
