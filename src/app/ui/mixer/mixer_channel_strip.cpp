/*
 * Builds one track's column in the mixer and keeps it matched to a row of the track list. Clicks,
 * drags and toggles go to the piano roll view model with the strip's index, while the values shown
 * are set from the row. setRow() stores a new row and applyRow() compares it with the one before,
 * touching mainly the widgets whose fields differ. The voice text and the synthesis warning also
 * depend on app state outside the row, so refreshVoiceRow() can run by itself. Painting has a
 * short path for the plain interior and a full one for the card, colour bar and border.
 */
#include "app/ui/mixer/mixer_channel_strip.h"

#include "app/app_state.h"
#include "app/ui/voices/voice_avatar_binding.h"
#include "audio/mixer_texts.h"
#include "audio/track_voice_label.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/hex_color.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/text_fit.h"
#include "editor/arrangement/pan_label.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/pan_slider.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "editor/ui/voices/voice_avatar_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

#include <functional>

namespace orvel {

namespace {

constexpr double kDimmedPicture = 0.45;
constexpr double kDimmedFader = 0.6;
// Shared by paintEvent() and borderBand(), so the area repainted for a border change keeps up with
// the corners drawn.
constexpr double kStripCornerRadius = 8;

// The track's voice picture, a rounded square; a click selects the track.
class StripPicture : public VoiceAvatarView {
  public:
    explicit StripPicture(QWidget *parent) : VoiceAvatarView(parent)
    {
        setFixedSize(56, 56);
        setShape(Shape::RoundedSquare, 8);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> onClick;

  protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Acts on the press, not the release, and an unset onClick is allowed.
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// The track's name as a plain button that selects the track.
class NameButton : public QAbstractButton {
  public:
    explicit NameButton(QWidget *parent) : QAbstractButton(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab reaches the button, but a mouse click does not move keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
        // The height hint comes from the scaled font, so the layout has to ask for it again as
        // well as repaint.
        connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
            updateGeometry();
            update();
        });
        attachStudioTooltip(this, [] { return AppLanguage::shared().localized(QStringLiteral("このトラックを選ぶ")); });
    }
    void setName(const QString &name, bool current)
    {
        // An unchanged name and state cause no repaint and no accessibility event.
        if (name == text() && current == m_current)
            return;
        setText(name);
        setAccessibleDescription(name);
        // The event's state names the flags that changed, not their new values, so selected is set
        // both when the track becomes current and when it stops being so.
        if (current != m_current && QAccessible::isActive()) {
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
        m_current = current;
        update();
    }
    bool isCurrent() const { return m_current; }
    // The width hint is a fixed 40 whatever the name, so a long name cannot widen the strip;
    // paintEvent() cuts it to fit. The height uses the same font as the painting.
    QSize sizeHint() const override { return {40, QFontMetrics(nameFont()).height() + 2}; }
    static QFont nameFont()
    {
        QFont f = scaledFont(13);
        f.setBold(true);
        return f;
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(nameFont());
        painter.setPen(StudioLook::color(m_current ? StudioColor::StudioAccent : StudioColor::StudioText));
        const QString shown =
            TextFit::shortened(painter.fontMetrics(), text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignCenter, shown);
    }

  private:
    bool m_current = false;
};

// The voice text, one line cut at the end, as high as its font's line.
class VoiceText : public QWidget {
  public:
    explicit VoiceText(QWidget *parent) : QWidget(parent)
    {
        // Ignored makes the layout disregard this widget's width hint, so the text takes what the
        // warning icon leaves it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const auto fitHeight = [this] {
            // The height follows the font but never drops below 16. It is fixed, so it must be set
            // again on each text-size change.
            setFixedHeight(std::max(16, QFontMetrics(scaledFont(12)).height()));
            update();
        };
        fitHeight();
        connect(&TextScale::shared(), &TextScale::sizeChanged, this, fitHeight);
    }
    void setText(const QString &text, bool missing)
    {
        if (text == m_text && missing == m_missing)
            return;
        m_text = text;
        m_missing = missing;
        setAccessibleName(text);
        update();
    }
    QString text() const { return m_text; }
    bool missing() const { return m_missing; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(scaledFont(12));
        painter.setPen(StudioLook::color(m_missing ? StudioColor::StudioTextFaint : StudioColor::StudioTextTertiary));
        const QString shown =
            TextFit::shortened(painter.fontMetrics(), m_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignHCenter, shown);
    }

  private:
    QString m_text;
    bool m_missing = false;
};

StudioLabel *readout(StudioColor color, QWidget *parent)
{
    auto *label = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 11, color, parent);
    // Asks for a monospace family so that digits keep their width while a value changes during a
    // drag.
    label->setFamilyHint(QFont::Monospace);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QColor stripColor(const TrackListModel::Row &row)
{
    return colorFromHex(row.colorHex);
}

} // namespace

MixerChannelStrip::MixerChannelStrip(AppState &app, const TrackListModel::Row &row, int index, QWidget *parent)
    : QWidget(parent), m_app(app), m_row(row), m_index(index)
{
    setObjectName(QStringLiteral("mixerChannelStrip"));
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *column = new QVBoxLayout(this);
    // The top margin is the 5 of the colour bar that paintEvent() draws plus a gap of 6.
    column->setContentsMargins(3, 5 + 6, 3, 6);
    column->setSpacing(6);

    auto *picture = new StripPicture(this);
    picture->onClick = [this] { selectTrack(); };
    VoiceAvatarBinding::follow(*picture, app);
    m_picture = picture;
    column->addWidget(m_picture, 0, Qt::AlignHCenter);

    auto *name = new NameButton(this);
    connect(name, &QAbstractButton::clicked, this, [this] { selectTrack(); });
    m_name = name;
    column->addWidget(m_name);

    auto *voiceRow = new QHBoxLayout;
    voiceRow->setSpacing(3);
    m_voice = new VoiceText(this);
    voiceRow->addWidget(m_voice, 1);
    m_warning = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 10, StudioColor::StudioWarning, this);
    attachStudioTooltip(m_warning, [] {
        return AppLanguage::shared().localized(
            QStringLiteral("このトラックの声はまだ合成されていません。合成し直すと鳴ります"));
    });
    voiceRow->addWidget(m_warning);
    column->addLayout(voiceRow);

    auto *panColumn = new QVBoxLayout;
    // The column already insets its content by 3, so adding 6 - 3 puts the pan slider 6 from the
    // strip's edge.
    panColumn->setContentsMargins(6 - 3, 0, 6 - 3, 0);
    panColumn->setSpacing(2);
    m_pan = new PanSlider(this);
    m_pan->setFixedHeight(14);
    m_pan->onBegin = [this] { beginGesture(QStringLiteral("パン")); };
    // m_index is read when the slider moves, not when the lambda is made, so after setRow() gives
    // a new index the edit goes to that one. The other callbacks rely on this too.
    m_pan->onChange = [this](double v) { m_app.pianoRollVM().setTrackPan(v, m_index); };
    panColumn->addWidget(m_pan);
    m_panText = readout(StudioColor::StudioTextTertiary, this);
    panColumn->addWidget(m_panText);
    column->addLayout(panColumn);

    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(6);
    toggles->addStretch(1);
    m_mute = new TrackToggleButton(QStringLiteral("speaker.slash.fill"), QStringLiteral("ミュート"),
                                   StudioLook::color(StudioColor::StudioDanger), this);
    // The callback only asks the model to toggle. The on state is set in applyRow(), from the
    // row's muted field.
    m_mute->action = [this] { m_app.pianoRollVM().toggleTrackMute(m_index); };
    m_solo = new TrackToggleButton(QStringLiteral("headphones"), QStringLiteral("ソロ"),
                                   StudioLook::color(StudioColor::StudioOrange), this);
    m_solo->action = [this] { m_app.pianoRollVM().toggleTrackSolo(m_index); };
    toggles->addWidget(m_mute);
    toggles->addWidget(m_solo);
    toggles->addStretch(1);
    column->addLayout(toggles);

    m_fader = new VerticalVolumeSlider(this);
    m_fader->setFixedWidth(20);
    // With the column's only stretch factor, the fader takes the spare height and keeps at least
    // 110.
    m_fader->setMinimumHeight(110);
    m_fader->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_fader->onBegin = [this] { beginGesture(QStringLiteral("音量")); };
    m_fader->onChange = [this](double v) { m_app.pianoRollVM().setTrackVolume(v, m_index); };
    // The fade stays on, at full opacity while the track is heard: turning
    // an effect on or off repaints the whole strip under it.
    m_faderFade = new QGraphicsOpacityEffect(m_fader);
    m_faderFade->setOpacity(1.0);
    // The fader takes ownership of the effect; m_faderFade stays valid only as long as the fader
    // keeps it.
    m_fader->setGraphicsEffect(m_faderFade);
    column->addWidget(m_fader, 1, Qt::AlignHCenter);

    auto *numbers = new QVBoxLayout;
    numbers->setSpacing(1);
    m_percent = readout(StudioColor::StudioText, this);
    m_decibels = readout(StudioColor::StudioTextTertiary, this);
    numbers->addWidget(m_percent);
    numbers->addWidget(m_decibels);
    column->addLayout(numbers);

    // Colours that depend on the look follow it.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] {
        // The toggles and the pan slider were handed finished colours, so they are given new ones
        // when the look changes.
        m_mute->setOnColor(StudioLook::color(StudioColor::StudioDanger));
        m_solo->setOnColor(StudioLook::color(StudioColor::StudioOrange));
        m_pan->setTint(stripColor(m_row));
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &MixerChannelStrip::refreshVoiceRow);

    // The row is passed as its own predecessor, which would show no differences; the true flag
    // makes every part be set regardless.
    applyRow(true, m_row);
    refreshVoiceRow();
}

void MixerChannelStrip::setRow(const TrackListModel::Row &row, int index)
{
    // The old row is copied before it is overwritten, since applyRow() needs both. The index is
    // stored even when the row is equal, so later edits still reach the right track.
    const TrackListModel::Row previous = m_row;
    m_row = row;
    m_index = index;
    applyRow(false, previous);
}

void MixerChannelStrip::applyRow(bool all, const TrackListModel::Row &previous)
{
    const TrackListModel::Row &r = m_row;
    setAccessibleName(r.name);
    // The sections below compare only the fields they show, so a volume drag, for instance, leaves
    // the picture and the name alone.
    if (all || r.voice != previous.voice)
        m_picture->setVoice(r.voice);
    if (all || r.colorHex != previous.colorHex) {
        m_picture->setTint(stripColor(r));
        m_pan->setTint(stripColor(r));
        // Eight rows cover the 5-high bar. They reach above the plain area in paintEvent(), so the
        // bar is really redrawn rather than filled over.
        update(QRect(0, 0, width(), 8)); // the colour bar
    }
    // The cast relies on the constructor having stored a NameButton in m_name; m_voice is cast to
    // VoiceText on the same terms.
    if (all || r.name != previous.name || r.current != previous.current)
        static_cast<NameButton *>(m_name)->setName(r.name, r.current);
    if (all || r.current != previous.current)
        update(borderBand());
    if (all || r.audible != previous.audible) {
        // Picture and fader dim by different amounts, 0.45 and 0.6, when the track is not audible.
        m_picture->setOpacity(r.audible ? 1.0 : kDimmedPicture);
        m_faderFade->setOpacity(r.audible ? 1.0 : kDimmedFader);
        // The effect's own repaint draws the picture it kept of the fader;
        // at full opacity the fader must draw itself, as it does unfaded.
        m_fader->update();
    }
    if (all || r.voice != previous.voice)
        refreshVoiceRow();
    if (all || r.pan != previous.pan) {
        m_pan->setValue(r.pan);
        m_panText->setSource(panLabel(r.pan));
    }
    if (all || r.muted != previous.muted) {
        m_mute->setOn(r.muted);
        // The tooltip names what a click will do next, so a muted track offers to unmute. Solo
        // works the same way.
        m_mute->setTooltipKey(r.muted ? QStringLiteral("ミュート解除") : QStringLiteral("ミュート"));
    }
    if (all || r.solo != previous.solo) {
        m_solo->setOn(r.solo);
        m_solo->setTooltipKey(r.solo ? QStringLiteral("ソロ解除") : QStringLiteral("ソロ"));
    }
    if (all || r.volume != previous.volume) {
        m_fader->setValue(r.volume);
        const QString percent = MixerTexts::volumePercentText(r.volume);
        // Different volumes can give the same text, so each label is set only when its own text
        // changes.
        if (percent != m_percent->text())
            m_percent->setSource(percent);
        const QString decibels = MixerTexts::volumeDecibelText(r.volume);
        if (decibels != m_decibels->text())
            m_decibels->setSource(decibels);
    }
}

void MixerChannelStrip::refreshVoiceRow()
{
    const QString text = trackVoiceLabel(m_row.voice, m_app.config().selectedCharacterName);
    static_cast<VoiceText *>(m_voice)->setText(text, m_row.voice.isEmpty());
    // The lookup is by track id, not index, so it holds when tracks change order.
    m_warning->setVisible(m_app.tracksNeedingSynthesis().contains(m_row.id));
}

double MixerChannelStrip::pictureOpacity() const
{
    return m_picture->opacity();
}

double MixerChannelStrip::faderOpacity() const
{
    return m_faderFade->opacity();
}

QRegion MixerChannelStrip::borderBand() const
{
    // The current track's border is 2 points wide along the card's edge;
    // along the rounded corners it stays inside the corners' squares.
    const QRect all = rect();
    // The radius of 8 rounds up to 8 and gains 1 for smoothed edges, giving 9-pixel corner
    // squares.
    const int corner = int(std::ceil(kStripCornerRadius)) + 1;
    // A ring 3 pixels wide: the border's 2 and one more for smoothing. The four squares added next
    // cover the curves, which bend inside the ring.
    QRegion band = QRegion(all).subtracted(QRegion(all.adjusted(3, 3, -3, -3)));
    band += QRect(all.topLeft(), QSize(corner, corner));
    // QRect's right() is the last column inside, hence the + 1: at a width of 96 it is 95, so the
    // square starts at 87 and covers 87 to 95.
    band += QRect(QPoint(all.right() - corner + 1, all.top()), QSize(corner, corner));
    band += QRect(QPoint(all.left(), all.bottom() - corner + 1), QSize(corner, corner));
    band += QRect(QPoint(all.right() - corner + 1, all.bottom() - corner + 1), QSize(corner, corner));
    return band;
}

QString MixerChannelStrip::voiceText() const
{
    return static_cast<VoiceText *>(m_voice)->text();
}

bool MixerChannelStrip::voiceIsMissing() const
{
    return static_cast<VoiceText *>(m_voice)->missing();
}

bool MixerChannelStrip::warningShown() const
{
    // isHidden() tells the icon's own state. isVisible() would also be false whenever a parent is
    // not on screen.
    return !m_warning->isHidden();
}

QString MixerChannelStrip::percentText() const
{
    return m_percent->text();
}

QString MixerChannelStrip::decibelText() const
{
    return m_decibels->text();
}

void MixerChannelStrip::selectTrack()
{
    m_app.pianoRollVM().selectTrack(qsizetype(m_index));
}

void MixerChannelStrip::beginGesture(const QString &label)
{
    // Set when a drag begins, before its changes reach the model, and translated at that moment
    // into the current language.
    m_app.pianoRollVM().pendingMixUndoLabel = AppLanguage::shared().localized(label);
}

void MixerChannelStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Under the picture, the fader or a switch the strip is plain: the
    // rounded corners, the colour bar and the border keep to its edges, and
    // there the card's fill covers every pixel whole. A dimmed picture or
    // fader repaints only that.
    const int corner = int(std::ceil(kStripCornerRadius)) + 1;
    // At a width of 96 this spans columns 3 to 92, and it leaves out 9 rows at the top and bottom.
    const QRect plain = rect().adjusted(3, corner, -3, -corner);
    // The event's rect is the bounding box of all that needs painting. A borderBand() update is
    // hollow, but its box is the whole strip, so it takes the full path below.
    if (plain.contains(event->rect())) {
        painter.fillRect(event->rect(), StudioLook::color(StudioColor::StudioRaised));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, kStripCornerRadius, kStripCornerRadius);
    painter.fillPath(shape, StudioLook::color(StudioColor::StudioRaised));
    // The clip rounds the colour bar's outer corners to match the card. Restoring lifts it again
    // before the border is drawn.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, card.width(), 5), stripColor(m_row));
    painter.restore();
    // The border lies inside the card's shape.
    const double line = m_row.current ? 2.0 : 0.75;
    QPainterPath border;
    // A pen is centred on its path, so the path moves in by half the line and its outer edge meets
    // the card's. For the current track the line is 2, the inset 1 and the radius 7; otherwise
    // 0.75, 0.375 and 7.625.
    const QRectF inner = card.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    border.addRoundedRect(inner, kStripCornerRadius - line / 2, kStripCornerRadius - line / 2);
    painter.setPen(QPen(StudioLook::color(m_row.current ? StudioColor::StudioAccent : StudioColor::StudioHairline), line));
    painter.drawPath(border);
}

} // namespace orvel
