#include "app/ui/main_window/quick_synth_overlay_binding.h"

#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "base/ui/studio_label.h"

namespace orvel {
namespace {

class QuickSynthOverlayBindingTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
    }
};

TEST_F(QuickSynthOverlayBindingTest, TheOverlayFollowsTheStateAndActsOnIt)
{
    QuickSynthOverlay overlay(state->wavPlayer(), nullptr,
                              [](const QString &) { return QFuture<WaveformData::Shared>(); });
    int logs = 0;
    new QuickSynthOverlayBinding(*state, overlay, [&] { ++logs; });
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Empty);

    state->setIsSynthesizing(true);
    state->setSynthesisProgress(50);
    state->setSynthesisStalledMessage(QStringLiteral("止まっています"));
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Progress);
    EXPECT_EQ(overlay.percentLabel()->text(), QStringLiteral("50%"));
    EXPECT_EQ(overlay.state().stalledMessage, QStringLiteral("止まっています"));

    int cancels = 0;
    state->setCancelSynthesis([&] { ++cancels; });
    overlay.state().onCancel();
    EXPECT_EQ(cancels, 1);
    overlay.state().onShowLog();
    EXPECT_EQ(logs, 1);

    state->setLastSynthesizedWAV(QStringLiteral("/runs/a/output.wav"));
    state->setIsSynthesizing(false);
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
    EXPECT_EQ(overlay.state().wavPath, QStringLiteral("/runs/a/output.wav"));
    ASSERT_TRUE(state->showMiniPlayer());
    overlay.state().onDismiss();
    EXPECT_FALSE(state->showMiniPlayer());
}

} // namespace
} // namespace orvel
