/*
 * Shows the voice list for one track and writes a pick back to the song. The track is known by its
 * id alone; its place, voice and colour are looked up in the view model's document at each use, so
 * they follow the track when it moves. Document changes run refresh(), which shows or hides the
 * contents, hands the current voice to the list and asks for the close once the track is gone.
 * Picks travel the other way, from a row through the list's callback to pick() and into the view
 * model.
 */
#include "app/ui/voices/track_voice_panel.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/tool_button.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/pictures/user_image_chooser.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/voices/voice_color_store.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace orvel {

namespace {

constexpr double kVoicePanelCornerRadius = 10;

ToolButton *headerButton(const QString &symbol, const QString &key, QFont::Weight weight,
                         QWidget *parent)
{
    auto *button = new ToolButton(symbol, parent);
    button->setLabelFont(11, weight);
    button->setLabelColor(StudioColor::StudioTextTertiary);
    button->setLabelFrame(QSize(22, 18));
    attachStudioTooltip(button, [key] { return AppLanguage::shared().localized(key); });
    return button;
}

} // namespace

TrackVoicePanel::TrackVoicePanel(AppState &state, PianoRollViewModel &viewModel, const QUuid &trackID,
                                 std::function<void()> onPicked, Services services, QWidget *parent)
    : QWidget(parent), m_state(state), m_viewModel(viewModel), m_trackID(trackID),
      m_onPicked(std::move(onPicked)), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(6);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(10, 8, 10, 0);
    headerRow->setSpacing(6);
    m_header = new StudioLabel(QStringLiteral("声"), StudioLabel::Text::LookedUp, 13,
                               StudioColor::StudioTextTertiary, this);
    m_header->setWeight(QFont::Bold);
    headerRow->addWidget(m_header);
    headerRow->addStretch(1);
    m_picture = headerButton(QStringLiteral("photo"), QStringLiteral("声の絵を選ぶ…"), QFont::Normal, this);
    m_rescan = headerButton(QStringLiteral("arrow.clockwise"), QStringLiteral("再スキャン"), QFont::Normal, this);
    m_close = headerButton(QStringLiteral("chevron.up"), QStringLiteral("声の一覧を閉じる"), QFont::Bold, this);
    headerRow->addWidget(m_picture);
    headerRow->addWidget(m_rescan);
    headerRow->addWidget(m_close);
    column->addLayout(headerRow);

    m_list = new VoicePickerList(state, trackVoice(), [this](const QString &voice) { pick(voice); },
                                 m_services.list, this);
    column->addWidget(m_list);

    connect(m_picture, &QAbstractButton::clicked, this, &TrackVoicePanel::choosePicture);
    connect(m_rescan, &QAbstractButton::clicked, this, [this] { m_state.loadCharacters(); });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onPicked)
            m_onPicked();
    });
    connect(&m_viewModel, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property p) {
                if (p == PianoRollViewModel::Property::document)
                    refresh();
            });
    // The border colour is worked out at paint time, so a change in the store needs only a
    // repaint. The store watched here must be the one borderHex() reads, with the same fallback to
    // the shared one.
    const VoiceColorStore *colors =
        m_services.list.colors ? m_services.list.colors : &VoiceColorStore::shared();
    connect(colors, &VoiceColorStore::overridesChanged, this, qOverload<>(&QWidget::update));
    connect(colors, &VoiceColorStore::assignedChanged, this, qOverload<>(&QWidget::update));
    // Runs last because it uses the picture button and the list. If the track is missing from the
    // start, it hides the contents but asks for no close, as m_trackSeen is still false.
    refresh();
}

// Searches the tracks by id on each call. The result holds only until the track list next changes,
// so use it at once and do not store it.
qsizetype TrackVoicePanel::index() const
{
    const QList<MusicTrack> &tracks = m_viewModel.document().tracks;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == m_trackID)
            return i;
    }
    return -1;
}

bool TrackVoicePanel::hasTrack() const
{
    return index() >= 0;
}

// Empty both when the track is gone and when it has no voice; hasTrack() tells the two apart.
QString TrackVoicePanel::trackVoice() const
{
    const qsizetype at = index();
    return at >= 0 ? m_viewModel.document().tracks.at(at).characterName : QString();
}

QString TrackVoicePanel::borderHex() const
{
    if (!hasTrack())
        return {};
    const VoiceColorStore &colors =
        m_services.list.colors ? *m_services.list.colors : VoiceColorStore::shared();
    const MusicTrack &track = m_viewModel.document().tracks.at(index());
    // The voice's colour wins; when the store has none for it, the track's own is used.
    return colors.colorHex(track.characterName).value_or(track.colorHex);
}

void TrackVoicePanel::refresh()
{
    const bool shown = hasTrack();
    if (shown) {
        // Arms the close for the next time the track is missing. The exchange below disarms it, so
        // several document changes without the track queue one close, not one each.
        m_trackSeen = true;
    } else if (std::exchange(m_trackSeen, false)) {
        // Closed after the change that took the track has been handled: the
        // close may delete this panel.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs, since the track may be back by then.
                if (!hasTrack() && m_onPicked)
                    m_onPicked();
            },
            Qt::QueuedConnection);
    }
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(shown);
    // A picture is saved under the voice's name, so a track without a voice has nothing to attach
    // one to.
    m_picture->setEnabled(shown && !trackVoice().isEmpty());
    if (shown)
        m_list->setSelected(trackVoice());
    update();
}

void TrackVoicePanel::pick(const QString &voice)
{
    const qsizetype at = index();
    if (at < 0)
        return;
    m_viewModel.selectTrack(at);
    m_viewModel.setTrackVoice(at, voice);
    if (m_onPicked)
        m_onPicked();
}

void TrackVoicePanel::choosePicture()
{
    const QString voice = trackVoice();
    if (voice.isEmpty())
        return;
    UserImageStore *images = m_services.list.images ? m_services.list.images : &UserImageStore::shared();
    // The voice as it was when the button was pressed, whatever the track
    // sings by the time the picture is saved.
    UserImageAdjustSheet::SaveAction save = [images, voice](const QImage &picture, const QRectF &crop) {
        return images->saveVoiceImage(voice, picture, crop);
    };
    const QString title = AppLanguage::shared().localized(QStringLiteral("声の絵の位置と大きさ"));
    if (m_services.chooseImage)
        m_services.chooseImage(UserImageShape::RoundedSquare, title, std::move(save));
    else
        chooseUserImage(UserImageShape::RoundedSquare, title, std::move(save));
}

void TrackVoicePanel::paintEvent(QPaintEvent *)
{
    if (!hasTrack())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one unit wide straddles its path, so half a unit comes off each side to keep the
    // stroke inside the widget: at a width of 200 the box runs from 0.5 to 199.5 and the line
    // covers 0 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kVoicePanelCornerRadius, kVoicePanelCornerRadius);
    painter.fillPath(shape, StudioLook::color(StudioColor::StudioRaised));
    QColor border = colorFromHex(borderHex());
    border.setAlphaF(0.6);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace orvel
