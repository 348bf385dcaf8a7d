// One key press in the main window, its whole way on the main thread (the
// editor's key filter, the menus, Qt's shortcut map, the text field), on a
// 16-track song of 200,000 notes with a loop range set where no note
// starts, so that the range mixdown items have every note to look at: a
// letter typed into a text field, and Ctrl+A there, a key of the Edit menu,
// for which the menus read their states before Qt matches it.
#include "app/app_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_editor.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(typedKey, "BM_KeyPressTyping/200000", orvel::bench::atMost(1));
ORVEL_BENCH_TARGET(menuKey, "BM_KeyPressMenuKey/200000", orvel::bench::atMost(1));

namespace orvel {
namespace {

struct KeyFixture {
    explicit KeyFixture(int notes)
    {
        AppStateEnvironment env = bench::quietAppEnvironment(dir);
        // No first-run sheet over the window.
        env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenIntroKey), true);
        env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenTutorialKey), true);
        state = std::make_unique<AppState>(env);
        state->setShowHome(false);
        state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
        PianoRollViewModel &model = state->pianoRollVM();
        model.setDocument(bench::plainSong(notes, 16));
        const int64_t end = model.document().endTick();
        model.setLoopStartTick(end + 1920);
        model.setLoopEndTick(end + 3840);
        model.setLoopEnabled(true);

        shell = std::make_unique<AppShell>(state.get());
        MainWindowParts parts;
        parts.editor = [](AppState &s) -> QWidget * { return new PianoRollView(s); };
        window = std::make_unique<MainWindow>(*state, services, shell->menuCommands(), parts);
        field = new QLineEdit(window.get());
        field->setGeometry(20, 60, 300, 24);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        field->setFocus();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    NullWebServices services;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<MainWindow> window;
    QLineEdit *field = nullptr;
};

void BM_KeyPressTyping(benchmark::State &state)
{
    KeyFixture f(int(state.range(0)));
    QWindow *keys = f.window->windowHandle();
    QTest::keyClick(keys, Qt::Key_A);
    if (f.field->text() != QStringLiteral("a")) {
        state.SkipWithError("the key did not reach the field");
        return;
    }
    f.field->clear();
    int typed = 0;
    for (auto _ : state) {
        QTest::keyClick(keys, Qt::Key_A);
        if (++typed % 100 == 0) {
            state.PauseTiming();
            f.field->clear();
            state.ResumeTiming();
        }
    }
    state.SetLabel("16 tracks, loop range set, a letter into a field");
}
BENCHMARK(BM_KeyPressTyping)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_KeyPressMenuKey(benchmark::State &state)
{
    KeyFixture f(int(state.range(0)));
    f.field->setText(QStringLiteral("la la"));
    QWindow *keys = f.window->windowHandle();
    for (auto _ : state)
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    if (f.field->selectedText() != QStringLiteral("la la"))
        state.SkipWithError("Ctrl+A did not reach the field");
    state.SetLabel("16 tracks, loop range set, Ctrl+A in a field");
}
BENCHMARK(BM_KeyPressMenuKey)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
