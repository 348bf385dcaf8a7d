// Opening a 200,000-note song, from MusicXML and from the program's own song
// file, in a main window whose piano-roll window, mixer and issues window are
// open too: the longest stretch the window's thread holds from the open until
// the song is shown in every view and the live check has come back. The
// read itself runs on a worker; what is timed is the time between two turns
// of the window's event loop, as a user would feel it. And how soon the
// worker leaves a read the user called off.
#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "app/song_read/song_read.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "app/ui/shell/app_shell.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"
#include "model/song_file.h"
#include "support/bench_editor.h"
#include "support/bench_songs.h"
#include "support/bench_windows.h"
#include "support/bench_targets.h"
#include "validation/ui/issues_window_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

ORVEL_BENCH_TARGET(openStretchMusicXML,
                   "BM_SongOpenWindowStretch/musicxml/iterations:3/longest_ms",
                   orvel::bench::atMost(100));
ORVEL_BENCH_TARGET(openStretchSongFile, "BM_SongOpenWindowStretch/rkproj/iterations:3/longest_ms",
                   orvel::bench::atMost(100));
ORVEL_BENCH_TARGET(stopMusicXML, "BM_SongReadStop/musicxml/iterations:1/slowest_ms",
                   orvel::bench::atMost(100));
ORVEL_BENCH_TARGET(stopSongFile, "BM_SongReadStop/rkproj/iterations:1/slowest_ms",
                   orvel::bench::atMost(100));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;
constexpr int kParts = 8;

// `parts` parts of `notesPerPart` quarter notes, four to a bar, each with a
// kana lyric and its own pitch.
QByteArray musicXMLScore(int notesPerPart, int parts)
{
    static const char *const steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    static const char *const lyrics[] = {"\xE3\x81\x82", "\xE3\x82\x89", "\xE3\x82\x93",
                                         "\xE3\x81\x95"};
    QByteArray score = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<score-partwise version=\"3.1\">\n  <part-list>\n";
    for (int p = 1; p <= parts; ++p)
        score += "    <score-part id=\"P" + QByteArray::number(p) + "\"><part-name>Voice " +
                 QByteArray::number(p) + "</part-name></score-part>\n";
    score += "  </part-list>\n";
    for (int p = 1; p <= parts; ++p) {
        score += "<part id=\"P" + QByteArray::number(p) + "\">\n";
        for (int i = 0; i < notesPerPart; ++i) {
            if (i % 4 == 0)
                score += "<measure number=\"" + QByteArray::number(i / 4 + 1) + "\">\n";
            if (i == 0)
                score += "<attributes><divisions>4</divisions><key><fifths>0</fifths></key>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>\n";
            score += QByteArray("<note><pitch><step>") + steps[(i + p) % 7] + "</step><octave>" +
                     QByteArray::number(3 + (i / 7) % 2) +
                     "</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type>"
                     "<lyric number=\"1\"><syllabic>single</syllabic><text>" +
                     lyrics[i % 4] + "</text></lyric></note>\n";
            if (i % 4 == 3 || i + 1 == notesPerPart)
                score += "</measure>\n";
        }
        score += "</part>\n";
    }
    return score + "</score-partwise>\n";
}

// The longest time between two turns of the event loop while `until` is
// false, and on for `settleMs` after it holds, in milliseconds.
double longestStretch(const std::function<bool()> &until, int settleMs, int ceilingMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    qint64 heldSince = -1;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (clock.elapsed() < ceilingMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (until()) {
            if (heldSince < 0)
                heldSince = clock.elapsed();
            else if (clock.elapsed() - heldSince >= settleMs)
                break;
        }
    }
    return double(longest) / 1e6;
}

struct OpenFixture {
    OpenFixture()
    {
        AppStateEnvironment env = bench::quietAppEnvironment(dir);
        env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenIntroKey), true);
        env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenTutorialKey), true);
        state = std::make_unique<AppState>(env);
        state->setShowHome(false);
        shell = std::make_unique<AppShell>(state.get());
        window = shell->openMainWindow();
        window->resize(1440, 900);
        editor = window->findChild<EditorView *>();
        PianoRollWindowController::shared().show(*state);
        MixerPanelController::shared().show(*state);
        IssuesWindowController::shared().show(state->pianoRollVM());
        settle(300);

        const MusicDocument song = bench::variedSong(kNotes, 16);
        musicXML = dir.filePath(QStringLiteral("large.musicxml"));
        QFile xml(musicXML);
        xml.open(QIODevice::WriteOnly);
        xml.write(musicXMLScore(kNotes / kParts, kParts));
        songFile = dir.filePath(QStringLiteral("large.rkproj"));
        QFile json(songFile);
        json.open(QIODevice::WriteOnly);
        json.write(SongFile::write(song).bytes);
    }

    // The shared panels hold this state: they go first, so that the
    // benchmarks after these open their own windows anew. The main window
    // goes without its quit questions, which nobody would answer.
    ~OpenFixture()
    {
        bench::closeSharedPanels();
        delete window;
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.reset();
    }

    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The window back at a new empty song, so the next open lands anew.
    void emptySong()
    {
        PianoRollViewModel &model = state->pianoRollVM();
        model.setDocument(MusicDocument());
        model.resetUndoHistory();
        model.setIsDirty(false);
        model.setFilePath(std::nullopt);
        settle(300);
    }

    double openAndMeasure(const QString &path)
    {
        EditorController &controller = editor->controller();
        PianoRollViewModel &model = state->pianoRollVM();
        bool asked = false;
        return longestStretch(
            [&] {
                if (!asked) {
                    asked = true;
                    controller.open(QUrl::fromLocalFile(path));
                }
                return model.filePath() == path && !state->songRead() && model.openSongChecked() &&
                       model.liveIssuesAreCurrent() && !model.backgroundCheckOutstanding();
            },
            300, 60'000);
    }

    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppShell> shell;
    MainWindow *window = nullptr;
    EditorView *editor = nullptr;
    QString musicXML;
    QString songFile;
};

// Made for each benchmark and let go at its end.
std::unique_ptr<OpenFixture> &fixture()
{
    static std::unique_ptr<OpenFixture> f;
    if (!f)
        f = std::make_unique<OpenFixture>();
    return f;
}

void BM_SongOpenWindowStretch(benchmark::State &state, bool fromMusicXML)
{
    OpenFixture &f = *fixture();
    const QString path = fromMusicXML ? f.musicXML : f.songFile;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.emptySong();
        state.ResumeTiming();
        longest = std::max(longest, f.openAndMeasure(path));
    }
    state.counters["longest_ms"] = longest;
    fixture().reset();
}
BENCHMARK_CAPTURE(BM_SongOpenWindowStretch, musicxml, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SongOpenWindowStretch, rkproj, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// How long the worker goes on once the user called the read off: reads of
// the same file called off at moments spread over the read, the slowest.
void BM_SongReadStop(benchmark::State &state, bool fromMusicXML)
{
    OpenFixture &f = *fixture();
    const QString path = fromMusicXML ? f.musicXML : f.songFile;
    double slowest = 0;
    for (auto _ : state) {
        for (int moment = 20; moment <= 620; moment += 50) {
            SongRead read(
                [path] {
                    ScoreImportResult imported = ZipImport::importScore(path);
                    return imported.ok() ? SongReadResult::of(std::move(*imported.document))
                                         : SongReadResult::calledOff();
                },
                [](SongReadResult) {});
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < moment && !read.workerEnded())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (read.workerEnded())
                break; // the read is over before this moment
            QElapsedTimer stop;
            stop.start();
            read.cancel();
            while (!read.workerEnded())
                QThread::usleep(200);
            slowest = std::max(slowest, double(stop.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["slowest_ms"] = slowest;
    fixture().reset();
}
BENCHMARK_CAPTURE(BM_SongReadStop, musicxml, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SongReadStop, rkproj, false)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace orvel
