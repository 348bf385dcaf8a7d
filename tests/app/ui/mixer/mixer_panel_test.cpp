// The mixer panel, its strips and its master strip, driven through a real
// application state with the fake players.
#include "app/app_state_fixture.h"
#include "base/ui/repaint_watch.h"
#include "base/ui/studio_label.h"

#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/mixer/mixer_channel_strip.h"
#include "app/ui/mixer/mixer_master_strip.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/mixer/mixer_view.h"
#include "audio/mixer_meter.h"
#include "audio/mixer_meter_model.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/level_meter_bar.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/arrangement/track_list_model.h"
#include "editor/ui/arrangement/pan_slider.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "editor/arrangement/volume_fader_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>

using namespace orvel;

namespace {

// Builds the smallest track a strip has something to show for: a name, a voice and one note of
// pitch 60. The number becomes the name, so 2 gives "Track 2". Passing another voice changes only
// characterName.
MusicTrack namedTrack(int n, const QString &voice = QStringLiteral("voiceA"))
{
    MusicTrack t;
    t.name = QStringLiteral("Track %1").arg(n);
    t.characterName = voice;
    t.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら"))};
    return t;
}

// Sends one left-button event straight to the widget, past the event queue, so its handlers have
// run when this returns. The position is in the widget's own coordinates. As Qt has it, a move
// reports no changed button but the left one held, while a release reports the left one changed
// and none held. A drag handler that looks at the held buttons would ignore a move sent without
// them.
void mouse(QWidget &w, QEvent::Type type, QPointF pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Presses and releases at the same point in the middle of the widget, with no move between, so it
// reads as a click and not as a drag.
void click(QWidget &w)
{
    const QPointF centre = QRectF(w.rect()).center();
    mouse(w, QEvent::MouseButtonPress, centre);
    mouse(w, QEvent::MouseButtonRelease, centre);
}

// Compares red, green and blue one by one and leaves alpha out. The tolerance is inclusive: with
// 10, channel values 200 and 210 still match, 200 and 211 do not.
bool near(const QColor &a, const QColor &b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Counts the paints each watched widget receives.
class PaintCounter : public QObject {
  public:
    // Keyed by the watched object's address. An entry appears with the first paint, so value()
    // gives 0 for a widget that was watched but not painted.
    QHash<QObject *, int> counts;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        // False lets the paint go on to the widget. True would swallow it, and the widget would be
        // counted but not drawn.
        return false;
    }
};

// Gives each test an application state with home hidden, three tracks, Japanese texts and the dark
// look, and a controller whose panel is still closed. Language and look are shared by the whole
// process, so they are saved first and put back at the end. The accessors below reach through the
// open panel, and what they return lasts only as long as that panel and its strips.
class MixerPanelTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // Both settings are read before they are changed below, otherwise TearDown would restore
        // the test's own values.
        m_language = AppLanguage::shared().language();
        m_appearance = StudioLook::appearance();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        StudioLook::setAppearance(Appearance::Dark);
        makeState();
        // The controller opens no panel while home shows, so without this line open() would return
        // null.
        state->setShowHome(false);
        setTracks(3);
    }
    void TearDown() override
    {
        // The controller goes first, then the widgets it left for deferred deletion. Only then are
        // look and language put back, so no mixer widget is left to react to the change.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StudioLook::setAppearance(m_appearance);
        AppLanguage::shared().setLanguage(m_language);
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }
    // Replaces the whole document with tracks named "Track 1" up to the count. The list is emptied
    // first, so the count is exact whatever a default document holds, and 0 gives a song without
    // tracks. It may be called with the mixer open, and the strips then follow the new count.
    void setTracks(int count)
    {
        MusicDocument song;
        song.tracks.clear();
        for (int i = 0; i < count; ++i)
            song.tracks.append(namedTrack(i + 1));
        model().setDocument(song);
    }
    // Shows the panel and lets pending layouts and paints run, so that sizes and pixels can be
    // read at once. The result is null when the controller refuses to open.
    QWidget *open()
    {
        controller->show(*state);
        QCoreApplication::processEvents();
        return controller->panel();
    }
    // Needs an open panel, since the view pointer is dereferenced unchecked.
    MixerView &view() { return *controller->view(); }
    // Looks the strip up afresh at each call. A reference kept across closePanel() would dangle,
    // because the next panel has new strips.
    MixerChannelStrip &strip(int i) { return *view().strips().at(i); }
    // Closes the panel as its user would, then carries out the deferred deletion at once, as no
    // event loop is running here to do it. Pointers to the panel or its children are dead
    // afterwards, and the controller's panel() is null.
    void closePanel()
    {
        controller->panel()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // GoogleTest builds a new fixture for each test, so no panel or meter reading carries over
    // from one test to the next through the controller.
    std::unique_ptr<MixerPanelController> controller = std::make_unique<MixerPanelController>();

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
    Appearance m_appearance = Appearance::Dark;
};

// --- The panel --------------------------------------------------------------

TEST_F(MixerPanelTest, TheFirstSizeFollowsTheTrackCount)
{
    // The expected widths fit 155 plus 102 for each track, held between 380 and 767. Two tracks
    // would give 359 and are raised to 380, three give 461, six give 767, and nine would give 1073
    // and are cut to 767.
    const std::pair<int, int> cases[] = {{0, 380}, {1, 380}, {2, 380}, {3, 461}, {6, 767}, {9, 767}};
    for (const auto &[tracks, width] : cases) {
        // A saved frame wins over the track count, and closing the panel saves one. Unless it is
        // removed, the second case would open at the size of the first.
        defaults()->remove(QStringLiteral("OrvelMixer"));
        setTracks(tracks);
        QWidget *panel = open();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->size(), QSize(width, 500)) << tracks;
        EXPECT_EQ(panel->objectName(), QStringLiteral("OrvelMixer"));
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("ミキサー"));
        EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ(int(view().strips().size()), tracks);
        closePanel();
    }
}

TEST_F(MixerPanelTest, ItOpensOverTheLowerPartOfTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 1200, 800);
    main.show();
    controller->mainWindow = [&main] { return &main; };
    QWidget *panel = open();
    const QRect frame = main.frameGeometry();
    // The three tracks from SetUp make the panel 461 wide, and it is centred on the window's
    // frame. QRect::bottom() is the last row inside the rectangle, so adding 1 gives the true
    // lower edge. The panel's 500 rows then end 40 above that edge.
    EXPECT_EQ(panel->pos(), QPoint(frame.x() + (frame.width() - 461) / 2, frame.bottom() + 1 - 40 - 500));
}

TEST_F(MixerPanelTest, NothingOpensWhileHomeShows)
{
    state->setShowHome(true);
    // Both ways in are tried, the command and the direct show, since each has to refuse by itself.
    controller->toggle(*state);
    EXPECT_EQ(controller->panel(), nullptr);
    controller->show(*state);
    EXPECT_EQ(controller->panel(), nullptr);

    state->setShowHome(false);
    controller->toggle(*state);
    ASSERT_TRUE(controller->panel());
    EXPECT_TRUE(controller->panel()->isVisible());
    controller->toggle(*state); // a second press closes it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->panel(), nullptr);
}

// Minimised, the panel still counts as visible to the toolkit, though the
// user cannot see it: asked for, by the command or by show, the same panel
// comes back; on screen again, the command closes it.
TEST_F(MixerPanelTest, AskedForWhileMinimisedThePanelComesBack)
{
    // A QPointer turns null by itself when the widget is destroyed, so the test can tell the same
    // panel coming back from a new one put in its place.
    QPointer<QWidget> panel = open();
    ASSERT_TRUE(panel);
    panel->showMinimized();
    ASSERT_TRUE(panel->isMinimized());
    controller->toggle(*state);
    // If the command had closed the panel, its deletion would still be pending here. Running it
    // now makes the check below see a null pointer and not a widget about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(panel) << "the command closed the minimised panel";
    EXPECT_EQ(controller->panel(), panel.data());
    EXPECT_FALSE(panel->isMinimized());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(wav->meteringEnabled());

    panel->showMinimized();
    controller->show(*state);
    EXPECT_EQ(controller->panel(), panel.data());
    EXPECT_FALSE(panel->isMinimized());

    controller->toggle(*state);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
    EXPECT_EQ(controller->panel(), nullptr);
}

TEST_F(MixerPanelTest, HomeOrdersThePanelOutAndStopsMetering)
{
    QWidget *panel = open();
    EXPECT_TRUE(wav->meteringEnabled());
    EXPECT_TRUE(midi->meteringEnabled());
    EXPECT_TRUE(controller->meter().isRunning());
    ASSERT_TRUE(controller->levelKeeper());
    EXPECT_EQ(controller->levelKeeper()->role(), FloatingPanelLevelKeeper::Role::Mixer);

    // Going home hides the panel but keeps it: the same pointer is used after the return, which
    // would not be possible had the panel been closed. Metering stops in both players and the
    // meter model, and starts again when home is left.
    state->setShowHome(true);
    controller->followHomeVisibility(*state);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(wav->meteringEnabled());
    EXPECT_FALSE(midi->meteringEnabled());
    EXPECT_FALSE(controller->meter().isRunning());

    state->setShowHome(false);
    controller->followHomeVisibility(*state);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(wav->meteringEnabled());
    EXPECT_TRUE(controller->meter().isRunning());
}

TEST_F(MixerPanelTest, TheCloseButtonStopsMeteringAndTheNextPanelTakesTheSavedFrame)
{
    QWidget *panel = open();
    // Levels other than zero are put in first, so that the zeros expected after closing show a
    // real reset and not a meter that never moved.
    controller->meter().publish(0.5, 0.5, 0.6, 0.6);
    panel->setGeometry(QRect(QPoint(40, 30), QSize(420, 440))); // inside the offscreen screen
    // The geometry is read back, not taken from the request, because the window system may adjust
    // what was asked for.
    const QRect kept = panel->geometry();
    closePanel();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_FALSE(wav->meteringEnabled());
    EXPECT_FALSE(midi->meteringEnabled());
    EXPECT_FALSE(controller->meter().isRunning());
    EXPECT_EQ(controller->meter().left(), 0.0);
    EXPECT_EQ(controller->meter().holdLeft(), 0.0);
    EXPECT_EQ(controller->levelKeeper(), nullptr);

    setTracks(9); // the saved frame wins over the track count
    QWidget *again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->geometry(), kept);
    EXPECT_TRUE(wav->meteringEnabled());
}

TEST_F(MixerPanelTest, ASavedFrameMostlyOffTheScreenComesBackInside)
{
    QWidget *panel = open();
    const QRect screen = panel->screen()->availableGeometry();
    // Left on a screen that is gone: only a corner of it would show.
    panel->move(screen.right() - 40, screen.bottom() - 30);
    // Only the position is to be corrected. The size is kept for comparison, so a panel shrunk to
    // fit the screen would fail the test.
    const QSize size = panel->size();
    closePanel();
    QWidget *again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), size);
    EXPECT_TRUE(screen.contains(again->frameGeometry())) << "its frame is " << again->frameGeometry().x() << ","
                                                         << again->frameGeometry().y();
}

// --- The strips -------------------------------------------------------------

TEST_F(MixerPanelTest, AFaderDragIsOneVolumeStepAndAMuteClickOneMuteStep)
{
    open();
    VerticalVolumeSlider &fader = *strip(1).fader();
    const VolumeFaderGeometry g{QSizeF(fader.size()), 1.0};
    // Turns a volume into the height of the knob's centre, with 1.5 at the top of the travel and 0
    // at the bottom. Volume 1.0 lies a third of the travel down and 0.5 two thirds, both below an
    // inset of 2 plus half the knob.
    const auto yFor = [&](double volume) {
        return 2.0 + g.knobDiameter() / 2.0 + g.travel() * (1.0 - volume / 1.5);
    };
    // The press lands where the knob already stands, at volume 1.0. Two moves follow, so a slider
    // that recorded each move would leave more than the one undo step expected below.
    mouse(fader, QEvent::MouseButtonPress, {10, yFor(1.0)});
    mouse(fader, QEvent::MouseMove, {10, yFor(0.75)});
    mouse(fader, QEvent::MouseMove, {10, yFor(0.5)});
    mouse(fader, QEvent::MouseButtonRelease, {10, yFor(0.5)});
    EXPECT_NEAR(model().document().tracks[1].volume, 0.5, 1e-9);
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("音量")});
    EXPECT_EQ(strip(1).percentText(), QStringLiteral("50%"));
    // Half the amplitude is 20 * log10(0.5), about -6.02 dB, shown with one decimal.
    EXPECT_EQ(strip(1).decibelText(), QStringLiteral("-6.0 dB"));

    click(*strip(2).muteButton());
    EXPECT_TRUE(model().document().tracks[2].isMuted);
    // The history lists the newest step first. The two undos below therefore take back the mute
    // and then the volume.
    EXPECT_EQ(model().undoHistoryLabels().first(), QStringLiteral("ミュート"));
    EXPECT_EQ(model().undoHistoryLabels().size(), 2);
    EXPECT_TRUE(strip(2).muteButton()->isOn());
    EXPECT_EQ(strip(2).muteButton()->tooltipText(), QStringLiteral("ミュート解除"));

    model().undo();
    model().undo();
    EXPECT_DOUBLE_EQ(model().document().tracks[1].volume, 1.0);
    EXPECT_EQ(strip(1).percentText(), QStringLiteral("100%"));
    EXPECT_FALSE(strip(2).muteButton()->isOn());
}

TEST_F(MixerPanelTest, SoloAndMuteDimTheSilentStrips)
{
    setTracks(4);
    model().toggleTrackMute(3);
    open();
    click(*strip(1).soloButton());
    struct Row {
        double picture;
        double fader;
    };
    // Strip 1 is soloed and strip 3 muted. Strips 0 and 2 dim because the solo is elsewhere. Strip
    // 3 is silent for both reasons yet gets the same values, so the dimming is not applied twice:
    // 0.45, not 0.45 * 0.45.
    const Row expected[] = {{0.45, 0.6}, {1.0, 1.0}, {0.45, 0.6}, {0.45, 0.6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(strip(i).pictureOpacity(), expected[i].picture) << i;
        EXPECT_DOUBLE_EQ(strip(i).faderOpacity(), expected[i].fader) << i;
    }
    click(*strip(1).soloButton()); // no solo: only the muted strip stays dim
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(strip(i).pictureOpacity(), 1.0) << i;
    EXPECT_DOUBLE_EQ(strip(3).pictureOpacity(), 0.45);
    EXPECT_DOUBLE_EQ(strip(3).faderOpacity(), 0.6);
}

TEST_F(MixerPanelTest, SelectionMovesTheAccentBorderAndName)
{
    open();
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    // Samples the leftmost column 200 pixels down, on the straight part of the border and away
    // from the corners.
    const auto borderOf = [&](int i) { return strip(i).grab().toImage().pixelColor(QPoint(0, 200)); };
    EXPECT_TRUE(strip(0).isCurrent());
    EXPECT_TRUE(near(borderOf(0), accent));
    EXPECT_FALSE(near(borderOf(1), accent));

    click(*strip(1).nameButton());
    EXPECT_EQ(model().currentTrackIndex(), 1);
    EXPECT_FALSE(strip(0).isCurrent());
    EXPECT_TRUE(strip(1).isCurrent());
    EXPECT_TRUE(near(borderOf(1), accent));
    EXPECT_FALSE(near(borderOf(0), accent));

    click(*strip(2).picture());
    EXPECT_EQ(model().currentTrackIndex(), 2);
}

TEST_F(MixerPanelTest, VoiceRowsShowTheVoiceAndTheSynthesisWarning)
{
    MusicDocument song = model().document();
    song.tracks[2].characterName.clear();
    model().setDocument(song);
    open();
    // The tracks are named by id, not by index. The panel is already open, so the warning has to
    // reach a strip that exists.
    state->setTracksNeedingSynthesis({model().document().tracks[1].id});
    EXPECT_FALSE(strip(0).warningShown());
    EXPECT_TRUE(strip(1).warningShown());
    EXPECT_FALSE(strip(2).warningShown());
    EXPECT_EQ(strip(0).voiceText(), QStringLiteral("voiceA"));

    // A track without a voice falls back on the voice in the settings. With none chosen there the
    // row says what to do, and once one is chosen it says that the settings' voice is used,
    // without naming it.
    EXPECT_TRUE(strip(2).voiceIsMissing());
    EXPECT_EQ(strip(2).voiceText(), QStringLiteral("声：まだ選ばれていません。設定で、声のモデルが入った "
                                                   "NEUTRINO の場所を指定すると歌えます。"));
    NEUTRINOConfig config = state->config();
    config.selectedCharacterName = QStringLiteral("voiceB");
    state->setConfig(config);
    EXPECT_EQ(strip(2).voiceText(), QStringLiteral("声：設定の声"));

    state->setTracksNeedingSynthesis({});
    EXPECT_FALSE(strip(1).warningShown());
}

TEST_F(MixerPanelTest, StripsScrollWhileTheMasterStays)
{
    // Ten strips need more than the 767 at which the first width stops growing, so the scroll bar
    // is sure to have a range.
    setTracks(10);
    open();
    QScrollBar *bar = view().scrollArea()->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // Positions are taken in the panel's coordinates. Measured within its own parent, a strip
    // would seem to stand still even while the whole row scrolls.
    const QPoint master = view().masterStrip()->mapTo(controller->panel(), QPoint());
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(view().masterStrip()->mapTo(controller->panel(), QPoint()), master);
    EXPECT_LT(strip(0).mapTo(controller->panel(), QPoint()).x(), 0);

    setTracks(0);
    for (int i = 0; i < 5; ++i) // the row's new size travels up through posted layout requests
        QCoreApplication::processEvents();
    EXPECT_TRUE(view().strips().isEmpty());
    EXPECT_EQ(view().scrollArea()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MixerPanelTest, ADragRepaintsOnlyItsStrip)
{
    setTracks(4);
    open();
    PaintCounter counter;
    for (MixerChannelStrip *s : view().strips())
        s->installEventFilter(&counter);
    view().masterStrip()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    // The first paints after opening are dropped, so only those caused by the edits below are
    // counted.
    counter.counts.clear();

    VerticalVolumeSlider &fader = *strip(2).fader();
    mouse(fader, QEvent::MouseButtonPress, {10, 30});
    mouse(fader, QEvent::MouseMove, {10, 60});
    mouse(fader, QEvent::MouseButtonRelease, {10, 60});
    // A note edit reaches no strip either.
    NoteEvent note = model().document().tracks[0].notes[0];
    note.pitch = 65;
    model().updateNote(note, 0);
    QCoreApplication::processEvents(); // paints what the edits asked for
    counter.counts.remove(&fader);
    EXPECT_GT(counter.counts.value(&strip(2)), 0);
    for (int i : {0, 1, 3})
        EXPECT_EQ(counter.counts.value(&strip(i)), 0) << i;
    EXPECT_EQ(counter.counts.value(view().masterStrip()), 0);
}

// A mute, a solo or a new current track repaints the switch, the picture and
// fader the change dims, or the border and name, never a whole strip with
// its texts; what the mixer shows then is what a mixer opened then shows.
TEST_F(MixerPanelTest, AMixChangeRepaintsOnlyWhatItShows)
{
    setTracks(3);
    open();
    orvel::testing::RepaintWatch watch;
    // The order of this list matters: painted() keeps it, and QList compares element by element,
    // so the expected lists below must name the pieces in the same order. The labels are found at
    // any depth and come last.
    const auto pieces = [](MixerChannelStrip &s) {
        QList<QWidget *> list;
        list << s.picture() << s.nameButton() << s.panSlider() << s.fader() << s.muteButton() << s.soloButton();
        for (StudioLabel *label : s.findChildren<StudioLabel *>())
            list.append(label);
        return list;
    };
    for (int i = 0; i < 3; ++i)
        for (QWidget *piece : pieces(strip(i)))
            watch.watch({piece});
    const auto painted = [&](int i) {
        QList<QWidget *> list;
        for (QWidget *piece : pieces(strip(i)))
            if (watch.paints(piece) > 0)
                list.append(piece);
        return list;
    };
    // Compares what partial repaints left on screen with a mixer drawn from scratch, which reveals
    // a piece that should have been repainted and was not. The comparison replaces the panel, so
    // the new pieces have to be watched again before the next round.
    const auto matchesAFreshMixer = [&] {
        const QImage shown = orvel::testing::onScreen(*controller->panel());
        closePanel();
        open();
        const QImage fresh = orvel::testing::onScreen(*controller->panel());
        EXPECT_EQ(orvel::testing::pixelsDiffering(shown, fresh), 0);
        for (int i = 0; i < 3; ++i)
            for (QWidget *piece : pieces(strip(i)))
                watch.watch({piece});
    };

    watch.start();
    model().toggleTrackMute(1);
    orvel::testing::RepaintWatch::settle();
    EXPECT_EQ(painted(0), QList<QWidget *>());
    EXPECT_EQ(painted(1), (QList<QWidget *>() << strip(1).picture() << strip(1).fader() << strip(1).muteButton()));
    EXPECT_EQ(painted(2), QList<QWidget *>());
    EXPECT_DOUBLE_EQ(strip(1).pictureOpacity(), 0.45);
    matchesAFreshMixer();

    watch.start();
    model().toggleTrackSolo(0);
    orvel::testing::RepaintWatch::settle();
    // The soloed strip was at full strength already, so only its switch changes. Strip 2 loses its
    // sound and dims, which repaints its picture and fader but not its switches.
    EXPECT_EQ(painted(0), QList<QWidget *>() << strip(0).soloButton());
    EXPECT_EQ(painted(1), QList<QWidget *>()); // muted, it stays dimmed
    EXPECT_EQ(painted(2), (QList<QWidget *>() << strip(2).picture() << strip(2).fader()));
    matchesAFreshMixer();

    watch.start();
    // Takes back both changes made above, so all three strips sound again and none may stay
    // dimmed.
    model().toggleTrackSolo(0);
    model().toggleTrackMute(1);
    orvel::testing::RepaintWatch::settle();
    EXPECT_DOUBLE_EQ(strip(1).pictureOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(strip(2).faderOpacity(), 1.0);
    matchesAFreshMixer();

    watch.start();
    model().selectTrack(qsizetype(2));
    orvel::testing::RepaintWatch::settle();
    // Strip 0 gives up the current track and strip 2 takes it, so both names change colour.
    // Neither changes in loudness, so pictures and faders must stay untouched.
    for (int i : {0, 2}) {
        EXPECT_EQ(watch.paints(strip(i).picture()), 0) << i;
        EXPECT_EQ(watch.paints(strip(i).fader()), 0) << i;
        EXPECT_GT(watch.paints(strip(i).nameButton()), 0) << i;
    }
    EXPECT_EQ(painted(1), QList<QWidget *>());
    matchesAFreshMixer();

    // Another language and look reach the strips as they are.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    StudioLook::setAppearance(Appearance::Light);
    matchesAFreshMixer();
}

// --- The master strip -------------------------------------------------------

TEST_F(MixerPanelTest, TheChipsShowTheSoundingSource)
{
    open();
    MixerMasterStrip &master = *view().masterStrip();
    using S = MixerMasterStrip::Source;
    EXPECT_EQ(master.source(), S::None);
    midi->setPlaying(true);
    EXPECT_EQ(master.source(), S::Preview);
    wav->setPlaying(true);
    EXPECT_EQ(master.source(), S::Voice); // the take wins
    wav->setPlaying(false);
    midi->setPlaying(false);
    EXPECT_EQ(master.source(), S::None);
    // Neither player is playing now, yet a level of 0.5 still in the meter keeps the chip lit. The
    // source thus depends on the meter as well as on the players' state.
    controller->meter().update({}, false, {0.5, 0.5}, false, 100.0); // heard a moment ago
    EXPECT_EQ(master.source(), S::Preview);
}

TEST_F(MixerPanelTest, TheHoldMarkAndTheScale)
{
    open();
    MixerMasterStrip &master = *view().masterStrip();
    LevelMeterBar &bar = *master.leftBar();
    // The scale is linear in decibels over 48 dB: -6 lies at 1 - 6/48 = 0.875, -12 at 0.75 and -24
    // at 0.5. The two ends, 0 and -48, have labels but no tick.
    EXPECT_EQ(bar.ticks(), (QList<double>{0.875, 0.75, 0.5}));
    EXPECT_EQ(MixerMasterStrip::scaleLabels(), (QStringList{"0", "-6", "-12", "-24", "-48"}));

    // Publishes a level of zero with the hold, so the bar's fill cannot cover the mark, then reads
    // the pixel at the mark's centre. A hold of 0.001 is -60 dB, below the scale's end, so the
    // place is taken from 0.01 (-40 dB) instead, where a mark that should not exist would be
    // looked for.
    const auto markColour = [&](double hold) {
        controller->meter().publish(0, 0, hold, hold);
        const auto mark = MixerMeter::holdMarkRect(QSizeF(bar.size()), std::max(hold, 0.01));
        return bar.grab().toImage().pixelColor(mark->center().toPoint());
    };
    const QColor red = StudioLook::color(StudioColor::StudioDanger);
    const QColor text = StudioLook::color(StudioColor::StudioText);
    // This pair pins the threshold for the danger colour: it lies above 0.998 and no higher than
    // 0.999.
    EXPECT_TRUE(near(markColour(0.999), red));
    EXPECT_TRUE(near(markColour(0.998), text));
    EXPECT_FALSE(near(markColour(0.001), text)); // no mark at 0.001
    EXPECT_FALSE(near(markColour(0.001), red));
}

TEST_F(MixerPanelTest, TheVoiceAndTheSynthesisProgress)
{
    // The strip is built here without a panel, on its own meter with a constant time source, so
    // only the application state can change what it shows.
    MixerMeterModel meter([] { return 0.0; });
    MixerMasterStrip master(*state, meter);
    master.resize(132, 480);
    master.show();
    EXPECT_EQ(master.voiceText(), QStringLiteral("未設定"));
    CharacterModel voice;
    voice.name = QStringLiteral("voiceA");
    state->setSelectedCharacter(voice);
    EXPECT_EQ(master.voiceText(), QStringLiteral("voiceA"));

    EXPECT_FALSE(master.progressShown());
    state->setIsSynthesizing(true);
    // The fraction is cut off, not rounded: 42.9 reads 42%, so the text cannot say 100% before the
    // work is done.
    state->setSynthesisProgress(42.9);
    EXPECT_TRUE(master.progressShown());
    EXPECT_EQ(master.progressText(), QStringLiteral("合成中 42%"));
    state->setIsSynthesizing(false);
    EXPECT_FALSE(master.progressShown());

    // In the panel the strip is 132 wide: the Japanese chips fit side by
    // side, the English ones at the largest text size do not.
    master.setFixedWidth(MixerView::kMasterWidth);
    EXPECT_FALSE(master.chipsStacked());
    // Text size is shared by the process, and TearDown restores only language and look, so the
    // test has to put it back itself. The checks between are EXPECT, which do not leave the
    // function early and skip that.
    const TextScale::Size size = TextScale::shared().size();
    TextScale::shared().setSize(TextScale::Size::XLarge);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_TRUE(master.chipsStacked());
    TextScale::shared().setSize(size);
}

TEST_F(MixerPanelTest, BothChipsFitTheStripInEveryLanguageAndTextSize)
{
    open();
    MixerMasterStrip &master = *view().masterStrip();
    const TextScale::Size size = TextScale::shared().size();
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En, AppLanguage::Lang::Zh,
                                   AppLanguage::Lang::Ko})
        for (TextScale::Size scale : {TextScale::Size::Standard, TextScale::Size::Large, TextScale::Size::XLarge}) {
            AppLanguage::shared().setLanguage(lang);
            TextScale::shared().setSize(scale);
            // A new size hint climbs one widget per layout pass.
            for (int pass = 0; pass < 4; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            SCOPED_TRACE(::testing::Message() << "language " << int(lang) << ", text size " << int(scale));
            // Leaves a margin of 6 on both sides, so a strip 132 wide offers 120 to the chips.
            const QRect inside = master.rect().adjusted(6, 0, -6, 0);
            // The chips need not be direct children of the strip, so their corners are mapped into
            // its coordinates before being compared with its margins.
            const QRect voice(master.voiceChip()->mapTo(&master, QPoint()), master.voiceChip()->size());
            const QRect preview(master.previewChip()->mapTo(&master, QPoint()), master.previewChip()->size());
            EXPECT_TRUE(inside.contains(voice)) << voice.x() << "+" << voice.width();
            EXPECT_TRUE(inside.contains(preview)) << preview.x() << "+" << preview.width();
            // Holds for both arrangements, side by side and stacked.
            EXPECT_FALSE(voice.intersects(preview));
            // Neither label is shortened.
            EXPECT_GE(voice.width(), master.voiceChip()->sizeHint().width());
            EXPECT_GE(preview.width(), master.previewChip()->sizeHint().width());
            if (!master.chipsStacked()) {
                // Side by side, the pair stands in the middle of the strip.
                EXPECT_LE(std::abs((voice.left() - inside.left()) - (inside.right() - preview.right())), 1);
            }
        }
    TextScale::shared().setSize(size);
}

} // namespace
