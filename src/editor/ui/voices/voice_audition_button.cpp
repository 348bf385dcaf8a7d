/*
 * Draws and runs a small button that plays a voice's audition, asking the store to make one first
 * if needed. What it shows is worked out from two sources each time: the store's state for the
 * voice and the button's own `m_playing`. A press hands the player a sample path, and the player's
 * end callback resets `m_playing`. Store signals and playing changes both end in `refresh`, which
 * brings focus, cursor and accessible name into line and repaints. Playing and synthesis can
 * outlast the button, so their callbacks reach it only through a `QPointer`.
 */
#include "editor/ui/voices/voice_audition_button.h"

#include "audio/character_preview_player.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "synthesis/audition_store.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace orvel {

namespace {

// Starts `path` on the player; the button, while it still exists, shows
// stop only once the sound really started and play again when it ends
// (played out, stopped or replaced by another sound).
bool playSample(CharacterPreviewPlayer &player, const QString &path,
                const QPointer<VoiceAuditionButton> &button,
                const std::function<void(VoiceAuditionButton &, bool)> &setPlaying)
{
    // `setPlaying` is captured by value: the parameter refers to a temporary `std::function` made
    // for the call, which is gone long before the sound ends.
    const bool started = player.play(path, [button, setPlaying] {
        if (button)
            setPlaying(*button, false);
    });
    // `button` may already be null here, when synthesis finished after the list closed; the sound
    // has still been started.
    if (started && button)
        setPlaying(*button, true);
    return started;
}

} // namespace

VoiceAuditionButton::VoiceAuditionButton(QString voice, Services services, QWidget *parent)
    : QAbstractButton(parent), m_voice(std::move(voice)), m_services(std::move(services))
{
    setFixedSize(kWidth, kHeight);
    connect(this, &QAbstractButton::clicked, this, &VoiceAuditionButton::press);
    // Connected after `m_services` is set, because `auditions()` reads it to choose the store.
    connect(&auditions(), &AuditionStore::stateChanged, this, &VoiceAuditionButton::stateChanged);
    refresh();
}

// `qApp` is null once the application object is gone, and the tooltip controller is then left
// alone.
VoiceAuditionButton::~VoiceAuditionButton()
{
    // Gone under the pointer: its tooltip goes too.
    if (m_hovered && qApp)
        StudioTooltipController::hoverChanged(false, QString());
}

AuditionStore &VoiceAuditionButton::auditions() const
{
    return m_services.auditions ? *m_services.auditions : AuditionStore::shared();
}

CharacterPreviewPlayer &VoiceAuditionButton::player() const
{
    return m_services.player ? *m_services.player : CharacterPreviewPlayer::shared();
}

VoiceAuditionLook VoiceAuditionButton::look() const
{
    // Nothing is cached, so a state change in the store shows at the next call without being
    // copied into the button.
    return VoiceAuditionLook::of(auditions().state(m_voice), m_playing);
}

void VoiceAuditionButton::press()
{
    // Stopping is decided by the button's own flag, before the store is asked. The flag is cleared
    // here directly; if the player's end callback clears it again, the result is the same.
    if (m_playing) {
        player().stop();
        m_playing = false;
        refresh();
        return;
    }
    // Written inside the member function because it touches private members, which the free
    // function `playSample` could not.
    const auto setPlaying = [](VoiceAuditionButton &button, bool playing) {
        button.m_playing = playing;
        button.refresh();
    };
    const QPointer<VoiceAuditionButton> self(this);
    const AuditionStore::State state = auditions().state(m_voice);
    // The widget stays enabled in these two states, so a click does arrive and has to be ignored
    // here. A second synthesis is thus not requested while one is being prepared, and a click on
    // the warning does not retry.
    if (state.kind == AuditionStore::State::Kind::Preparing ||
        state.kind == AuditionStore::State::Kind::Failed)
        return;
    if (state.kind == AuditionStore::State::Kind::Ready) {
        playSample(player(), state.path, self, setPlaying);
        return;
    }
    // Cached by an earlier run while the store still knows nothing of it.
    if (const auto cached = auditions().readyWAVPath(m_voice)) {
        playSample(player(), *cached, self, setPlaying);
        return;
    }
    // Without a `config` function the audition is made with default-constructed settings.
    const NEUTRINOConfig config = m_services.config ? m_services.config() : NEUTRINOConfig();
    // The sample still plays when the list closed meanwhile; only the
    // button's own state is left alone then.
    AuditionStore *store = &auditions();
    // The completion callback gets the store, the player and a copy of the voice rather than
    // `this`, since the button may be destroyed before synthesis ends. The store and the player
    // must therefore outlive the request.
    CharacterPreviewPlayer *sink = &player();
    const QString voice = m_voice;
    store->synthesizeAudition(voice, config, [store, sink, voice, self, setPlaying] {
        // The state is read anew on completion; unless it is `Ready` there is no path to play, and
        // nothing sounds.
        const AuditionStore::State done = store->state(voice);
        if (done.kind == AuditionStore::State::Kind::Ready)
            playSample(*sink, done.path, self, setPlaying);
    });
}

// The store signals for whichever voice changed, so a button skips the news of the others in the
// list.
void VoiceAuditionButton::stateChanged(const QString &voice)
{
    if (voice == m_voice)
        refresh();
}

void VoiceAuditionButton::refresh()
{
    // The ring and the warning are not buttons; they stay enabled so the
    // warning still shows its message while the pointer rests on it.
    const VoiceAuditionLook current = look();
    const bool isButton =
        current.kind == VoiceAuditionLook::Kind::Play || current.kind == VoiceAuditionLook::Kind::Stop;
    // `Qt::TabFocus` lets the keyboard reach the button, while a mouse click does not move the
    // focus to it.
    setFocusPolicy(isButton ? Qt::TabFocus : Qt::NoFocus);
    setCursor(isButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(current.help);
    update();
}

bool VoiceAuditionButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_hovered = true;
        // The ring has no help text, so no empty panel.
        if (const QString help = look().help; !help.isEmpty())
            StudioTooltipController::hoverChanged(true, help, this);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // Only a button that was entered takes the tooltip down. Hiding another button must not
        // close the panel of the one under the pointer, and a `Leave` followed by a `Hide` reports
        // once.
        if (m_hovered) {
            m_hovered = false;
            StudioTooltipController::hoverChanged(false, QString());
        }
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void VoiceAuditionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, kWidth, kHeight);
    const VoiceAuditionLook current = look();
    const qreal dpr = devicePixelRatioF();
    switch (current.kind) {
    case VoiceAuditionLook::Kind::Progress: {
        // The 2-wide pen straddles the ellipse, so the rectangle is inset by 1 on each side. In
        // the 26 by 22 frame it runs from (6, 4) to (20, 18), and the stroke's outer edge measures
        // exactly `kRing`, 16.
        const QRectF ring(frame.center().x() - kRing / 2.0 + 1, frame.center().y() - kRing / 2.0 + 1,
                          kRing - 2, kRing - 2);
        QPen pen(StudioLook::color(StudioColor::StudioBorder), 2, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawEllipse(ring);
        // The accent arc is painted over the full ring. Qt counts angles in sixteenths of a
        // degree: an `arc` of 0.25 gives a span of -1440, a quarter turn clockwise.
        pen.setColor(StudioLook::color(StudioColor::StudioAccent));
        painter.setPen(pen);
        // From the top, clockwise (Qt's angles run counter-clockwise).
        painter.drawArc(ring, 90 * 16, -int(std::lround(current.arc * 360 * 16)));
        return;
    }
    case VoiceAuditionLook::Kind::Warning: {
        // The symbol follows the user's text size while the button's own size stays fixed.
        const double points = TextScale::shared().fontSize(11);
        const QPixmap symbol = studioSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                            StudioLook::color(StudioColor::StudioWarning), points, dpr);
        painter.drawPixmap(QPointF(frame.center().x() - points / 2, frame.center().y() - points / 2),
                           symbol);
        return;
    }
    // Both fall through to the shared drawing below and differ only in symbol and colour.
    case VoiceAuditionLook::Kind::Play:
    case VoiceAuditionLook::Kind::Stop:
        break;
    }
    QPainterPath back;
    back.addRoundedRect(frame, 6, 6);
    painter.fillPath(back, StudioLook::color(StudioColor::StudioBorder));
    const bool stop = current.kind == VoiceAuditionLook::Kind::Stop;
    const double points = TextScale::shared().fontSize(11);
    const QPixmap symbol = studioSymbol(
        stop ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"),
        StudioLook::color(stop ? StudioColor::StudioDanger : StudioColor::StudioSuccess), points, dpr);
    painter.drawPixmap(QPointF(frame.center().x() - points / 2, frame.center().y() - points / 2), symbol);
    if (hasFocus()) {
        painter.setPen(QPen(StudioLook::color(StudioColor::StudioAccent), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen width, so the focus outline is not cut off at the widget's
        // edge.
        painter.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
}

} // namespace orvel
