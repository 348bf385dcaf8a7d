/*
 * Gives each test known global settings and a settings pane whose outside effects are replaced by
 * callbacks into the fixture. A test sets the answers first, such as chosen, launchWorks or
 * checkAnswer, then works the pane and reads the counters and launch records. The callbacks
 * capture this fixture and the services carry a raw policy pointer, so a pane must be destroyed
 * before the fixture is.
 */
#pragma once
// The settings views over an application state of the test's own, with a
// clean-up policy store, an AI switch and a folder chooser of its own too.
#include "app/app_state_fixture.h"
#include "app/ui/settings/neutrino_settings_view.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/theme_preference.h"
#include "validation/cleanup_policy_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace orvel::testing {

class SettingsFixture : public AppStateFixture {
  protected:
    void SetUp() override
    {
        // Language, text size and theme are shared by the whole process. They must be read before
        // the language changes below, or TearDown() would restore Japanese instead of the earlier
        // choice.
        m_language = AppLanguage::shared().language();
        m_size = TextScale::shared().size();
        m_theme = ThemePreference::shared().mode();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        policy = std::make_unique<CleanupPolicyStore>(defaults());
    }
    void TearDown() override
    {
        AppLanguage::shared().setLanguage(m_language);
        TextScale::shared().setSize(m_size);
        ThemePreference::shared().setMode(m_theme);
    }

    NEUTRINOSettingsView::Services services()
    {
        NEUTRINOSettingsView::Services s;
        s.chooseFolder = [this](QWidget *) { return chosen; };
        // Records the program and environment even when the launch is set to fail, and writes the
        // message only if the caller passed somewhere to put it.
        s.launcher = [this](const QString &program, const QStringList &,
                            const QProcessEnvironment &env, QString *error) {
            launchedProgram = program;
            launchedEnvironment = env;
            if (!launchWorks && error)
                *error = QStringLiteral("no such program");
            return launchWorks;
        };
        s.quit = [this] { ++quitCount; };
        s.checker = [this](const QString &folder) {
            ++checks;
            return checkAnswer(folder);
        };
        s.ai.defaults = defaults();
        s.ai.switchOn = [this] { return aiStarts; };
        s.ai.switchOff = [this] { ++aiStops; };
        s.ai.bridgePath = QStringLiteral("/opt/orvel/bin/orvel-mcp");
        // The fixture keeps ownership, and the pointer is null until SetUp() has run.
        s.cleanupPolicy = policy.get();
        return s;
    }

    std::unique_ptr<NEUTRINOSettingsView> makePane()
    {
        auto pane = std::make_unique<NEUTRINOSettingsView>(*state, services());
        pane->resize(820, 760);
        pane->show();
        QCoreApplication::processEvents();
        return pane;
    }

    // Tests the condition before the clock, so one that already holds succeeds without handling
    // any events. Otherwise events run in slices of up to 20 ms, which lets queued results reach
    // this thread.
    static bool waitFor(const std::function<bool()> &condition, int ms = 20'000)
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

    // A file that cannot be opened gives the same empty result as an empty file.
    QByteArray configBytes() const
    {
        QFile file(state->configFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<QString> chosen;
    bool launchWorks = true;
    QString launchedProgram;
    QProcessEnvironment launchedEnvironment;
    int quitCount = 0;
    // Atomic, so the checker may be called from another thread; checkAnswer has no such guard and
    // should be replaced only while no check is running.
    std::atomic<int> checks{0};
    std::function<NEUTRINOInstallationFinder::ExecutableCheck(const QString &)> checkAnswer =
        [](const QString &) {
            return NEUTRINOInstallationFinder::ExecutableCheck{
                NEUTRINOInstallationFinder::ExecutableCheck::Kind::Ok, {}};
        };
    bool aiStarts = true;
    int aiStops = 0;
    std::unique_ptr<CleanupPolicyStore> policy;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
    TextScale::Size m_size = TextScale::Size::Standard;
    ThemePreference::Mode m_theme = ThemePreference::Mode::Dark;
};

} // namespace orvel::testing
