// The home panel: three recent songs saved from imported scores (ten
// tracks, a UTAU project, a MusicXML score), the empty
// list, and the name-and-icon popover open over the panel.
#include "app/app_state.h"
#include "app/recent/recent_file.h"
#include "app/recent/recent_project_summary.h"
#include "app/ui/home/home_panel.h"
#include "app/ui/home/home_recent_row_label.h"
#include "app/ui/home/home_view.h"
#include "base/ui/popover_frame.h"
#include "editor/ui/pictures/user_image_store.h"
#include "model/song_file.h"
#include "screenshot_scene.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QThreadPool>
#include <QUuid>

#include <memory>

namespace {

using namespace orvel;

// The support folder and the INI settings file both go under the scratch folder called name, so
// the two scenes, which pass different names, share no settings or recent songs. The environment
// is filled in before the AppState is made from it.
std::unique_ptr<AppState> makeState(orvel::screenshots::Shot &shot, const QString &name)
{
    const QString folder = shot.scratchPath(name);
    // The folder has to exist early: the home scene writes its .rkproj files straight into it.
    QDir().mkpath(folder);
    AppStateEnvironment env = AppStateEnvironment::standard();
    env.supportFolder = QDir(folder).filePath(QStringLiteral("support"));
    env.defaults = std::make_shared<QSettings>(QDir(folder).filePath(QStringLiteral("Orvel.conf")),
                                               QSettings::IniFormat);
    env.observeTermination = false;
    auto state = std::make_unique<AppState>(env);
    // Starts from an empty list; the home_empty scene relies on this, as it sets no recent files
    // itself.
    state->setRecentFiles({});
    return state;
}

// A made-up portrait for one voice, so a card shows its picture area.
void giveVoiceAPicture(const QString &voice)
{
    if (voice.isEmpty())
        return;
    // A new QImage holds undefined pixels; the gradient fill below covers the whole square, so
    // none of them show.
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(0xF6, 0xC4, 0x8F));
    sky.setColorAt(1, QColor(0xC9, 0x6B, 0x8A));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3B, 0x2A, 0x4A));
    p.drawEllipse(QPointF(128, 104), 54, 58);
    // The shape runs from y = 170 to 290, so the image's edge at 256 cuts off its lower part and
    // it reads as shoulders under the head, which ends at y = 162.
    p.drawRoundedRect(QRectF(48, 170, 160, 120), 70, 70);
    p.end();
    UserImageStore::shared().saveVoiceImage(voice, picture, QRectF(0, 0, 256, 256));
}

void settleSummaries()
{
    // waitForDone blocks for up to 5 s without running the event loop, so the settling has to come
    // after it: what the workers post back to this thread is delivered once events are processed.
    // A timeout is not reported, and the shot goes ahead.
    QThreadPool::globalInstance()->waitForDone(5000);
    orvel::screenshots::Shot::settle(10);
}

void saveWithPopover(orvel::screenshots::Shot &shot, HomePanel &panel, HomeView &view,
                     const QString &name)
{
    view.showUserEditor();
    orvel::screenshots::Shot::settle();
    QPixmap picture = shot.grab(&panel);
    if (PopoverFrame *popover = view.userPopover()) {
        QPainter p(&picture);
        // Moves the popover from its own window position to one inside the panel's picture: with
        // the panel at (100, 50) and the popover at (300, 120) it is drawn at (200, 70).
        p.drawPixmap(popover->geometry().topLeft() - panel.geometry().topLeft(),
                     shot.grab(popover));
    }
    view.userPopover()->hide();
    QLabel stage;
    stage.setPixmap(picture);
    stage.setGeometry(0, 0, panel.width(), panel.height());
    shot.save(&stage, name);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(home)
{
    const QStringList sources = {QStringLiteral("songs/ten_tracks.svp"),
                                 QStringLiteral("songs/yuuyake.ust"),
                                 QStringLiteral("songs/star_song.musicxml")};
    auto state = makeState(shot, QStringLiteral("home"));
    QList<RecentFile> files;
    for (const QString &source : sources) {
        auto song = shot.importFixture(source);
        if (!song)
            return shot.skip(QStringLiteral("the fixture song did not import: ") + source);
        const QString path = shot.scratchPath(QStringLiteral("home/%1.rkproj")
                                                  .arg(QFileInfo(source).completeBaseName()));
        // writeToPath gives something that tests true on failure, hence the skip on a true result.
        if (SongFile::writeToPath(*song, path))
            return shot.skip(QStringLiteral("could not save ") + path);
        RecentFile file;
        file.id = QUuid::createUuid();
        file.path = path;
        file.title = QFileInfo(path).completeBaseName();
        file.lastOpened = QDateTime::currentDateTime();
        int64_t notes = 0;
        for (const MusicTrack &track : song->tracks)
            notes += track.notes.size();
        file.totalNotes = notes;
        // Prepending reverses the sources: star_song comes first and ten_tracks last.
        files.prepend(file);
    }
    // files.last() is the ten_tracks project. Its voice name is read back from the saved file, so
    // the picture is stored under the same name its summary gives.
    giveVoiceAPicture(RecentProjectSummary::load(files.last().path).voice);
    state->setRecentFiles(files);
    // Written before HomeView is made, to the same settings object the state uses.
    state->environment().defaults->setValue(QStringLiteral("orvel.user.displayName"),
                                            QStringLiteral("Mika"));

    auto *view = new HomeView(*state);
    HomePanel panel(view);
    panel.resize(1000, 640);
    panel.show();
    settleSummaries();
    shot.eachLook([&] {
        settleSummaries();
        shot.save(&panel, QStringLiteral("home-recent"));
        saveWithPopover(shot, panel, *view, QStringLiteral("home-popover"));
    });
    panel.resize(720, 450);
    settleSummaries();
    shot.eachLook({{true, QStringLiteral("ja")}, {false, QStringLiteral("en")}},
                  [&] { shot.save(&panel, QStringLiteral("home-recent-small")); });
    panel.close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(home_empty)
{
    auto state = makeState(shot, QStringLiteral("home-empty"));
    AutoSaveSnapshot snapshot;
    // Only the path is filled in; the scene does not write a snapshot file there.
    snapshot.path = shot.scratchPath(QStringLiteral("home-empty/snapshot.rkproj"));
    state->setRecoverableSnapshots({snapshot});
    auto *view = new HomeView(*state);
    HomePanel panel(view);
    panel.resize(1000, 640);
    panel.show();
    settleSummaries();
    shot.eachLook([&] { shot.save(&panel, QStringLiteral("home-empty")); });
    panel.close();
    return true;
}
