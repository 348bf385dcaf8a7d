/*
 * Shows one voice as a selectable card with its picture or badge, its name and a corner button
 * that plays an audition. The audition store holds the state; the card copies it into the corner
 * element on each change for its voice, then places, names and repaints that element. A press goes
 * through pressAudition(), which stops, plays a finished file or first has one synthesized.
 * m_playing is the card's own record of whether its sound runs, and it picks the symbol and the
 * spoken name.
 */
#include "app/ui/voices/character_card_view.h"

#include "app/ui/settings/settings_palette.h"
#include "audio/character_preview_player.h"
#include "base/app_language.h"
#include "base/color_functions.h"
#include "base/text_scale.h"
#include "base/ui/hex_color.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/pictures/user_image_store.h"
#include "synthesis/audition_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace orvel {

// The audition corner: draws the voice's audition state and, in the ready
// and idle states, is the play/stop button.
class StatusElement : public QAbstractButton {
  public:
    explicit StatusElement(CharacterCardView *card) : QAbstractButton(card), m_card(card)
    {
        setCursor(Qt::PointingHandCursor);
        // The tooltip is handed over as a function, since its text depends on the current `state`.
        attachStudioTooltip(this, [this] { return tooltip(); });
    }

    // A copy of the store's state, written by the card. Size, tooltip and drawing depend on it, so
    // a change needs a new placement and a repaint.
    AuditionStore::State state;

    QString kind() const
    {
        switch (state.kind) {
        case AuditionStore::State::Kind::Preparing:
            return QStringLiteral("preparing");
        case AuditionStore::State::Kind::Failed:
            return QStringLiteral("failed");
        default:
            return QStringLiteral("button");
        }
    }

    QString tooltip() const
    {
        const QString name = m_card->character().name;
        switch (state.kind) {
        case AuditionStore::State::Kind::Preparing:
            return localizedFormat(QStringLiteral("%@ の試聴を準備しております"), name);
        case AuditionStore::State::Kind::Failed:
            return AppLanguage::shared().localized(state.message);
        default:
            return localizedFormat(QStringLiteral("%@ の声を試聴"), name);
        }
    }

    // The progress ring is drawn at a fixed size, so its box is 26 whatever the text size. The
    // button follows the text: a font size of 20 gives 22, leaving one pixel around the disc,
    // which the shadow one pixel lower needs.
    QSize sizeHint() const override
    {
        const int side = state.kind == AuditionStore::State::Kind::Preparing
                             ? 26
                             : int(TextScale::shared().fontSize(20)) + 2;
        return {side, side};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (state.kind == AuditionStore::State::Kind::Preparing) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawEllipse(box);
            // 18 across in a box of 26 leaves 4 on each side, enough for the half of the 2.5 wide
            // pen that falls outside the ring.
            const QRectF ring(box.center() - QPointF(9, 9), QSizeF(18, 18));
            QPen pen(StudioLook::color(SettingsPalette::kAccent), 2.5);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // drawArc() counts in sixteenths of a degree, from three o'clock and anticlockwise. 90
            // * 16 is therefore the top, and a negative span runs clockwise: a fraction of 0.25
            // gives -1440, a quarter turn.
            const double fraction = CharacterCardView::arcFraction(state.progress);
            // From the top, clockwise.
            p.drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
            return;
        }
        const bool failed = state.kind == AuditionStore::State::Kind::Failed;
        // Failure is tested first, so it shows its mark even if a sound is playing.
        const QString symbol = failed ? QStringLiteral("exclamationmark.circle.fill")
                               : m_card->isPlayingPreview() ? QStringLiteral("stop.circle.fill")
                                                            : QStringLiteral("play.circle.fill");
        const double points = TextScale::shared().fontSize(20);
        const QRectF disc(box.center() - QPointF(points / 2, points / 2), QSizeF(points, points));
        p.setPen(Qt::NoPen);
        if (!failed) {
            p.setBrush(QColor(0, 0, 0, 102));
            p.drawEllipse(disc.translated(0, 1));
        }
        p.setBrush(StudioLook::color(failed ? SettingsPalette::kTextSecondary
                                            : SettingsPalette::kAccent));
        p.drawEllipse(disc);
        // Set after the disc is drawn, so a press dims the symbol and not the disc under it.
        p.setOpacity(isDown() ? 0.7 : 1.0);
        // Asking for the symbol at the screen's pixel ratio keeps it sharp on dense displays.
        const QPixmap picture = studioSymbol(symbol, Qt::white, points, devicePixelRatioF());
        p.drawPixmap(disc.topLeft(), picture);
    }

  private:
    CharacterCardView *m_card;
};

// Used both for loading and for matching the store's arrival signal. The two compare as strings,
// so the path has to be built in one place.
QString CharacterCardView::voicePicturePath(const QString &voiceFolder)
{
    return voiceFolder + QStringLiteral("/icon.png");
}

QImage CharacterCardView::voicePicture(const QString &voiceFolder)
{
    // The store's reader caps the decoded size and lets a vanished file's
    // picture go, as for every other voice picture.
    return UserImageStore::shared().cachedImage(voicePicturePath(voiceFolder));
}

// Keeps a short arc visible at the very start: 0 becomes 0.05, which is 18 degrees. Values above 1
// are held at a full circle.
double CharacterCardView::arcFraction(double progress)
{
    return std::clamp(std::max(progress, 0.05), 0.0, 1.0);
}

CharacterCardView::CharacterCardView(CharacterModel character,
                                     std::optional<CharacterCard::Badge> badge, bool isSelected,
                                     Services services, QWidget *parent)
    : QAbstractButton(parent), m_character(std::move(character)), m_badge(std::move(badge)),
      m_selected(isSelected), m_services(std::move(services))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_character.name);
    m_status = new StatusElement(this);
    // stateChanged reports later changes only, so the state at creation is read here.
    m_status->state = auditions().state(m_character.name);
    connect(m_status, &QAbstractButton::clicked, this, &CharacterCardView::pressAudition);
    connect(&auditions(), &AuditionStore::stateChanged, this, [this](const QString &voice) {
        // The store signals for all voices; a card answers to its own name.
        if (voice != m_character.name)
            return;
        // The state comes first: placeStatus() takes the size from it, and updateStatusName() the
        // text.
        m_status->state = auditions().state(voice);
        placeStatus();
        updateStatusName();
        m_status->update();
    });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        // The corner button grows with the text, so it is placed again as well as repainted.
        updateGeometry();
        placeStatus();
        update();
    });
    // The folder's picture is decoded on the side and shown once it is in.
    connect(&UserImageStore::shared(), &UserImageStore::pictureArrived, this,
            [this](const QString &path) {
                if (path == voicePicturePath(m_character.directoryPath))
                    update();
            });
    placeStatus();
    updateStatusName();
}

// Preparing and failed use the tooltip text as the accessible name. Ready and idle name what a
// press would do, so this has to run after a change of m_playing as well as of the state.
void CharacterCardView::updateStatusName()
{
    QString name = m_status->tooltip();
    if (m_status->state.kind == AuditionStore::State::Kind::Ready ||
        m_status->state.kind == AuditionStore::State::Kind::Idle) {
        name = m_playing ? AppLanguage::shared().localized(QStringLiteral("試聴を停止"))
                         : localizedFormat(QStringLiteral("%@ を試聴"), m_character.name);
    }
    m_status->setAccessibleName(name);
}

AuditionStore &CharacterCardView::auditions() const
{
    return m_services.auditions ? *m_services.auditions : AuditionStore::shared();
}

// Starting and stopping both come through here, so they reach the same player, whether it was
// passed in or is the shared one.
CharacterPreviewPlayer &CharacterCardView::player() const
{
    return m_services.player ? *m_services.player : CharacterPreviewPlayer::shared();
}

// Handed out as the base type, because StatusElement is defined in this source file.
QAbstractButton *CharacterCardView::auditionButton() const
{
    return m_status;
}

QString CharacterCardView::statusKind() const
{
    return m_status->kind();
}

void CharacterCardView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CharacterCardView::setBadge(std::optional<CharacterCard::Badge> badge)
{
    m_badge = std::move(badge);
    update();
}

// Decides from the store's state at the moment of the press, in a fixed order: no action, stop,
// play the known file, play a cached file, synthesize.
void CharacterCardView::pressAudition()
{
    const AuditionStore::State state = auditions().state(m_character.name);
    if (state.kind == AuditionStore::State::Kind::Preparing ||
        state.kind == AuditionStore::State::Kind::Failed)
        return; // no action in these states
    // Tested before Ready, as a voice that is playing is usually ready too and would otherwise
    // start again instead of stopping.
    if (m_playing) {
        player().stop();
        m_playing = false;
        updateStatusName();
        m_status->update();
        return;
    }
    if (state.kind == AuditionStore::State::Kind::Ready) {
        play(state.path);
        return;
    }
    // The state can be idle although a finished file exists; playing that one spares a synthesis.
    if (const std::optional<QString> cached = auditions().readyWAVPath(m_character.name)) {
        play(*cached);
        return;
    }
    // Synthesis may outlast the card, so the callback holds a guarded pointer and gives up if the
    // card is gone.
    QPointer<CharacterCardView> self(this);
    // Read at the press, so a configuration changed since the card was made is used.
    const NEUTRINOConfig config = m_services.config ? m_services.config() : NEUTRINOConfig();
    auditions().synthesizeAudition(m_character.name, config, [self] {
        if (!self)
            return;
        // The callback carries no result, so the store is asked again; anything but Ready plays
        // nothing.
        const AuditionStore::State now = self->auditions().state(self->m_character.name);
        if (now.kind == AuditionStore::State::Kind::Ready)
            self->play(now.path);
    });
}

void CharacterCardView::play(const QString &path)
{
    QPointer<CharacterCardView> self(this);
    // When the sound ends, the callback returns the button to its play symbol and name, provided
    // the card still exists.
    const bool started = player().play(path, [self] {
        if (!self)
            return;
        self->m_playing = false;
        self->updateStatusName();
        self->m_status->update();
    });
    // Only a sound that really started shows the stop symbol.
    m_playing = started;
    updateStatusName();
    m_status->update();
}

// Painting and the corner button both take the picture's place from here, which keeps them
// together.
QRect CharacterCardView::pictureRect() const
{
    return QRect((width() - kPicture) / 2, kInset, kPicture, kPicture);
}

void CharacterCardView::placeStatus()
{
    const QSize size = m_status->sizeHint();
    const QRect picture = pictureRect();
    // QRect::right() is the last pixel inside, hence the + 1. For a picture at x 30 and 60 wide,
    // right() is 89, and a button 22 wide goes to 90 - 22 = 68, flush with the edge.
    m_status->setGeometry(QRect(picture.right() + 1 - size.width(),
                                picture.bottom() + 1 - size.height(), size.width(),
                                size.height()));
}

void CharacterCardView::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The picture is centred, so a new width moves it and the button has to follow.
    placeStatus();
}

QSize CharacterCardView::sizeHint() const
{
    // The height adds up the same parts paintEvent() stacks: inset, picture, spacing, name, inset.
    // A change to one belongs in both.
    return {120, kInset + kPicture + kSpacing + kNameHeight + kInset};
}

void CharacterCardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = StudioLook::color(SettingsPalette::kAccent);

    // The card.
    const double stroke = m_selected ? 2 : 1;
    // A pen is centred on its line, so moving in by half the stroke keeps the outline inside the
    // widget: 1 for the selected width of 2, 0.5 otherwise.
    const QRectF card = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath shape;
    shape.addRoundedRect(card, 8, 8);
    QColor fill = StudioLook::color(SettingsPalette::kSurface);
    if (m_selected) {
        fill = accent;
        fill.setAlphaF(0.08);
    }
    p.fillPath(shape, fill);
    p.setPen(QPen(m_selected ? accent : StudioLook::color(SettingsPalette::kBorder), stroke));
    p.drawPath(shape);

    // The picture.
    const QRectF picture = QRectF(pictureRect());
    QColor circle = StudioLook::color(SettingsPalette::kCardFill);
    if (m_selected) {
        circle = accent;
        circle.setAlphaF(0.15);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(circle);
    p.drawEllipse(picture);
    // Null while the picture is still being decoded, and then the badge is drawn instead; its
    // arrival triggers a repaint.
    const QImage own = voicePicture(m_character.directoryPath);
    if (!own.isNull()) {
        const QRectF frame(picture.center() - QPointF(30, 30), QSizeF(60, 60));
        QPainterPath clip;
        clip.addEllipse(frame);
        p.save();
        p.setClipPath(clip);
        // Scaled to cover the circle without distortion: 200 by 100 becomes 120 by 60, and the
        // clip cuts 30 off each side.
        const QSizeF scaled = QSizeF(own.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                    own);
        // Lifts the circular clip, which would otherwise hide the name below.
        p.restore();
    } else {
        const QRectF disc(picture.center() - QPointF(26, 26), QSizeF(52, 52));
        p.setBrush(m_badge ? colorFromHex(m_badge->hex)
                           : StudioLook::color(SettingsPalette::kCardFill));
        p.drawEllipse(disc);
        if (m_selected) {
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::NoBrush);
            // Drawn one pixel inwards, so the 2 wide ring stays within the disc.
            p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        }
        // The theme's text colour suits the theme's card fill. A badge brings its own colour, so
        // dark or white is chosen by that instead.
        QColor text = StudioLook::color(SettingsPalette::kTextPrimary);
        if (m_badge)
            text = prefersDarkText(m_badge->hex) ? colorFromHex(QStringLiteral("1D1D23")) : Qt::white;
        QFont font = scaledFont(26);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(text);
        p.drawText(disc, Qt::AlignCenter, m_badge ? m_badge->label : QStringLiteral("?"));
    }

    // The name: at most two lines, centred.
    const QRectF name(4, picture.bottom() + kSpacing, width() - 8, kNameHeight);
    p.setFont(scaledFont(13));
    p.setPen(m_selected ? accent : StudioLook::color(SettingsPalette::kTextPrimary));
    p.drawText(name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_character.name);
}

} // namespace orvel
