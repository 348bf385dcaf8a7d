#include "app/ui/piano_roll_window/arrangement_track_row.h"

#include "app/app_state.h"
#include "app/ui/voices/track_voice_panel.h"
#include "app/ui/voices/voice_avatar_binding.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/arrange_splitter.h"
#include "editor/ui/arrangement/track_header_card.h"
#include "editor/ui/arrangement/track_lane_binding.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "editor/ui/voices/voice_avatar_view.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int kColumnInset = 6;
// The voice list grows open (and shrinks shut) while it fades.
constexpr int kVoicePanelMotionMilliseconds = 180;

bool songHasTrack(const MusicDocument &song, const QUuid &trackID)
{
    return std::any_of(song.tracks.cbegin(), song.tracks.cend(),
                       [&](const MusicTrack &track) { return track.id == trackID; });
}

} // namespace

std::function<QWidget *(PianoRollView &, const QUuid &, QWidget *)> &ArrangementTrackRow::makeVoicePanel()
{
    // By default the track's voice list; a pick closes it.
    static std::function<QWidget *(PianoRollView &, const QUuid &, QWidget *)> make =
        [](PianoRollView &view, const QUuid &trackID, QWidget *parent) -> QWidget * {
        PianoRollViewModel &model = view.viewModel();
        if (!songHasTrack(model.document(), trackID))
            return nullptr;
        return new TrackVoicePanel(
            view.appState(), model, trackID,
            [&model, trackID] {
                if (model.expandedVoiceTrackID() == std::optional<QUuid>(trackID))
                    model.setExpandedVoiceTrackID(std::nullopt);
            },
            {}, parent);
    };
    return make;
}

ArrangementTrackRow::ArrangementTrackRow(PianoRollView &view, const QUuid &trackID, QWidget *parent)
    : PianoRollTrackRow(parent), m_view(view), m_model(view.viewModel()), m_trackID(trackID)
{
    // The row holds the gap below it, which its splitter spans, so that the
    // splitters of consecutive rows form one line down the arrangement.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, PianoRollView::kRowSpacing);
    row->setSpacing(0);

    m_column = new QWidget(this);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(kColumnInset, 0, kColumnInset, 0);
    m_columnLayout->setSpacing(PianoRollView::kRowSpacing);
    m_card = new TrackHeaderCard(view.viewModel(), trackID, m_column);
    AppState &app = view.appState();
    m_card->needsSynthesis = [&app](const QUuid &id) { return app.tracksNeedingSynthesis().contains(id); };
    m_card->onToggleVoice = [this] { m_view.toggleVoice(m_trackID); };
    m_card->onOpenRoll = [this] {
        const qsizetype at = m_card->index();
        if (at >= 0)
            m_view.openRoll(static_cast<int>(at));
    };
    if (auto *avatar = qobject_cast<VoiceAvatarView *>(m_card->avatar()))
        VoiceAvatarBinding::follow(*avatar, app);
    m_card->refresh();
    m_columnLayout->addWidget(m_card);
    m_columnLayout->addStretch(1);
    row->addWidget(m_column, 0, Qt::AlignTop);

    m_splitter = new ArrangeSplitter(ArrangeSplitter::Axis::Vertical, this);
    m_splitter->onBegin = [this] { m_view.beginSplitterDrag(); };
    m_splitter->onDrag = [this](double distance) { m_view.dragSplitter(distance); };
    row->addSpacing(PianoRollView::kSplitterGap);

    auto *laneColumn = new QVBoxLayout;
    laneColumn->setContentsMargins(0, 0, 0, 0);
    m_lane = new TrackLaneView(this);
    m_lane->setFixedHeight(PianoRollView::kLaneHeight);
    m_binding = new TrackLaneBinding(view.viewModel(), trackID, *m_lane, this);
    m_binding->onOpen = [this] {
        if (m_binding->index() >= 0)
            m_view.openRoll(static_cast<int>(m_binding->index()));
    };
    laneColumn->addWidget(m_lane);
    laneColumn->addStretch(1);
    row->addLayout(laneColumn, 1);

    connect(&app, &AppState::propertyChanged, this, [this](AppState::Property property) {
        if (property == AppState::Property::tracksNeedingSynthesis)
            m_card->refresh();
    });
    syncVoicePanel();
}

ArrangementTrackRow::~ArrangementTrackRow()
{
    // The row goes with its track: the track's open voice list closes too,
    // rather than opening again when an undo brings the track back. Queued,
    // since rows go while the view handles the song's change.
    if (!m_voicePanel)
        return;
    PianoRollViewModel *model = &m_model;
    const QUuid trackID = m_trackID;
    QMetaObject::invokeMethod(
        model,
        [model, trackID] {
            if (model->expandedVoiceTrackID() == std::optional<QUuid>(trackID) &&
                !songHasTrack(model->document(), trackID))
                model->setExpandedVoiceTrackID(std::nullopt);
        },
        Qt::QueuedConnection);
}

void ArrangementTrackRow::setTrackIndex(int index)
{
    // Every song change tells each row its place; most keep it.
    if (index == m_index)
        return;
    m_index = index;
    // The tutorial points at the first track's card and its voice button;
    // the tags move when another track becomes the first.
    const bool first = index == 0;
    m_card->setProperty("orvelTutorialAnchor", first ? QVariant(QStringLiteral("trackCard")) : QVariant());
    m_card->voiceButton()->setProperty("orvelTutorialAnchor",
                                       first ? QVariant(QStringLiteral("trackVoice")) : QVariant());
}

void ArrangementTrackRow::setColumnWidth(double width)
{
    m_column->setFixedWidth(std::max(0, static_cast<int>(std::lround(width))));
    placeSplitter();
}

void ArrangementTrackRow::resizeEvent(QResizeEvent *event)
{
    PianoRollTrackRow::resizeEvent(event);
    placeSplitter();
}

void ArrangementTrackRow::placeSplitter()
{
    m_splitter->setGeometry(m_column->maximumWidth(), 0, PianoRollView::kSplitterGap, height());
    m_splitter->raise();
}

void ArrangementTrackRow::songChanged()
{
    // The lane's binding follows the model itself.
    m_card->refresh();
    syncVoicePanel();
}

void ArrangementTrackRow::syncVoicePanel()
{
    const bool open = m_model.expandedVoiceTrackID() == std::optional<QUuid>(m_trackID);
    if (open && !m_voicePanel && makeVoicePanel()) {
        // Opened again while still closing: the closing one goes at once.
        if (m_closingPanel) {
            stopVoicePanelMotion();
            delete m_closingPanel;
        }
        m_voicePanel = makeVoicePanel()(m_view, m_trackID, m_column);
        if (m_voicePanel) {
            m_columnLayout->insertWidget(1, m_voicePanel);
            moveVoicePanel(m_voicePanel, true);
        }
    } else if (!open && m_voicePanel) {
        m_closingPanel = m_voicePanel;
        m_voicePanel = nullptr;
        moveVoicePanel(m_closingPanel, false);
    }
}

void ArrangementTrackRow::stopVoicePanelMotion()
{
    if (!m_voicePanelMotion)
        return;
    QAbstractAnimation *motion = m_voicePanelMotion;
    m_voicePanelMotion = nullptr;
    motion->stop();
    delete motion;
}

void ArrangementTrackRow::moveVoicePanel(QWidget *panel, bool opening)
{
    stopVoicePanelMotion();
    // The height grows from nothing to what the list asks for, or back.
    panel->ensurePolished();
    const int fullHeight = std::max(panel->sizeHint().height(), panel->minimumSizeHint().height());
    const int fromHeight = opening ? 0 : std::min(panel->height(), fullHeight);
    auto *fade = new QGraphicsOpacityEffect(panel);
    fade->setOpacity(opening ? 0.0 : 1.0);
    panel->setGraphicsEffect(fade);
    panel->setMaximumHeight(fromHeight);

    auto *motion = new QParallelAnimationGroup(this);
    auto *height = new QPropertyAnimation(panel, "maximumHeight", motion);
    height->setStartValue(fromHeight);
    height->setEndValue(opening ? fullHeight : 0);
    auto *opacity = new QPropertyAnimation(fade, "opacity", motion);
    opacity->setStartValue(opening ? 0.0 : 1.0);
    opacity->setEndValue(opening ? 1.0 : 0.0);
    for (QPropertyAnimation *part : {height, opacity}) {
        part->setDuration(kVoicePanelMotionMilliseconds);
        part->setEasingCurve(QEasingCurve::InOutQuad);
        motion->addAnimation(part);
    }
    m_voicePanelMotion = motion;
    const QPointer<QWidget> moved(panel);
    connect(motion, &QAbstractAnimation::finished, this, [this, motion, moved, opening] {
        if (m_voicePanelMotion == motion) {
            m_voicePanelMotion = nullptr;
            motion->deleteLater();
        }
        if (!moved)
            return;
        if (opening) {
            // Open, the list follows its own size again (a rescan, the text
            // size) and draws without the fade's offscreen pass.
            moved->setGraphicsEffect(nullptr);
            moved->setMaximumHeight(QWIDGETSIZE_MAX);
        } else if (moved == m_closingPanel) {
            delete m_closingPanel;
        }
    });
    motion->start();
}

} // namespace orvel
