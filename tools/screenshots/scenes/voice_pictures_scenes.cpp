// The voice panel under a track card over a stand-in NEUTRINO folder with
// three voices (one with a picture of its own, one with its folder's
// icon.png, one with initials), and the crop sheet over a drawn photo.
#include "app/app_state.h"
#include "app/ui/voices/track_voice_panel.h"
#include "audio/audio_engine.h"
#include "audio/character_preview_player.h"
#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/pictures/picture_crop_area.h"
#include "editor/ui/pictures/user_image_adjust_sheet.h"
#include "editor/ui/pictures/user_image_store.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"
#include "synthesis/audition_store.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <sndfile.h>

#include <vector>

namespace {

using namespace orvel;
using screenshots::Shot;

// A landscape "photo": sky, sun, hills.
QImage drawnPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(250, 200, 150));
    painter.fillRect(image.rect(), sky);
    // For the 1600 by 1000 photo the sun sits at (1120, 350) with a radius of 180. The last stop
    // has alpha 0 and the ellipse below has the same radius, so the glow fades into the sky
    // without an edge.
    QRadialGradient sun(width * 0.7, height * 0.35, height * 0.18);
    sun.setColorAt(0, QColor(255, 240, 190));
    sun.setColorAt(1, QColor(255, 190, 90, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.7, height * 0.35), height * 0.18, height * 0.18);
    painter.setBrush(QColor(60, 120, 80));
    // The centre lies below the picture, so the top of the ellipse shows as a hill: at a height of
    // 1000 it is at y 1050 with a radius of 450, and the crest comes at y 600. The second hill
    // crests at 680 and is painted later, so it covers the first where they meet.
    painter.drawEllipse(QPointF(width * 0.25, height * 1.05), width * 0.45, height * 0.45);
    painter.setBrush(QColor(40, 95, 70));
    painter.drawEllipse(QPointF(width * 0.8, height * 1.1), width * 0.5, height * 0.42);
    return image;
}

QImage portrait(const QColor &face, const QColor &back)
{
    // The size is fixed because voice_pictures_panel passes a crop rectangle of 400 by 400 for the
    // whole picture; a change here has to be made there too.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(back);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(QPointF(200, 160), 90, 90);
    // The shoulders are centred at y 420, under the lower edge, so the part from y 270 down to 400
    // is seen. The head ends at y 250, which leaves a strip of background between the two.
    painter.drawEllipse(QPointF(200, 420), 170, 150);
    return image;
}

void writeTone(const QString &path)
{
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile takes a byte path, and encodeName turns the QString into the bytes the file
    // system uses, which matters for a voice named in Japanese. If the file cannot be opened the
    // function returns without a word and the voice has no recording.
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return;
    // 2205 samples at 22050 Hz last a tenth of a second. With one channel a frame is one sample,
    // so the size of the vector is also the frame count that sf_writef_short asks for.
    std::vector<short> samples(2205, 2000);
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(voice_pictures_panel)
{
    auto song = shot.importFixture(QStringLiteral("songs/ten_tracks.svp"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));

    const QString neutrino = shot.scratchPath(QStringLiteral("voice-pictures-neutrino"));
    const QStringList names{QStringLiteral("Aurora"), QStringLiteral("Bobo"), QStringLiteral("ゆき")};
    QList<CharacterModel> voices;
    for (const QString &name : names) {
        // The folder is made here for each voice because QImage::save does not create folders, and
        // the icon below is written into one of them.
        const QString folder = neutrino + QStringLiteral("/model/") + name;
        QDir().mkpath(folder);
        voices.append({QUuid::createUuid(), name, folder});
    }
    // The voices follow the order of the names, so index 1 is Bobo. Aurora gets its picture
    // through the image store below, and ゆき gets neither, which leaves it to its initials.
    portrait(QColor(250, 220, 190), QColor(120, 170, 220)).save(voices[1].directoryPath + QStringLiteral("/icon.png"));

    UserImageStore images(shot.scratchPath(QStringLiteral("voice-pictures-images")));
    images.saveVoiceImage(names[0], portrait(QColor(240, 200, 170), QColor(220, 120, 150)), QRectF(0, 0, 400, 400));
    AuditionStore auditions(shot.scratchPath(QStringLiteral("voice-pictures-auditions")));
    for (const QString &name : names)
        writeTone(auditions.cachedWAVPath(name));
    CharacterPreviewPlayer player(std::make_shared<AudioEngine>());

    AppState state(screenshots::scratchEnvironment(shot, QStringLiteral("voice-pictures")));
    state.editConfig([&](NEUTRINOConfig &c) {
        c.neutrinoDirectory = neutrino;
        // The configured voice is the third one while track 0 is given the first below, so the two
        // choices differ in the picture.
        c.selectedCharacterName = names[2];
    });
    // The list is set by hand and marked as loaded, so the scene has no folder scan to wait for.
    state.setCharacters(voices);
    state.setCharactersLoaded(true);
    PianoRollViewModel &vm = state.pianoRollVM();
    vm.setDocument(*song);
    vm.setTrackVoice(0, names[0]);

    shot.eachLook([&] {
        // The window is built anew for each look because the background colour is read once, while
        // the palette is filled; a window kept from the last look would keep its colour.
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioWindowBackground));
        window.setPalette(palette);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        TrackVoicePanelServices services;
        // The panel gets plain pointers to objects of the scene. They are declared outside the
        // loop and so outlive the window, which takes the panel with it at the end of each look.
        services.list.auditions = &auditions;
        services.list.player = &player;
        services.list.images = &images;
        // value(0) gives an empty track rather than failing if the document had none.
        column->addWidget(new TrackVoicePanel(state, vm, vm.document().tracks.value(0).id, [] {}, services, &window));
        column->addStretch(1);
        window.resize(360, 300);
        shot.save(&window, QStringLiteral("voice_pictures_panel"));
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(voice_pictures_crop_sheet)
{
    const QImage photo = drawnPhoto(1600, 1000);
    shot.eachLook([&] {
        // The photo does not depend on the look and is drawn once, but the title is looked up in
        // the current language, so the sheet is made inside the loop.
        UserImageAdjustSheet sheet(photo, UserImageShape::RoundedSquare,
                                   AppLanguage::shared().localized(QStringLiteral("声の絵の位置と大きさ")),
                                   [](const QImage &, const QRectF &) { return true; });
        sheet.cropArea()->setZoom(1.5);
        shot.save(&sheet, QStringLiteral("voice_pictures_crop_sheet"));
    });
    return true;
}
