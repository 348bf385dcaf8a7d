/*
 * Lays out one track of the arrangement: a column with the header card and, when expanded, the
 * voice panel, then a splitter and the track's lane. The row knows its track by id and passes
 * clicks and drags on to the PianoRollView, which it shares with the view model. Changes come back
 * through songChanged(), setColumnWidth() and the AppState signal, which refresh the card, the
 * lane and the panel.
 */
#include "app/ui/arrangement_track_row.h"

#include "app/app_state.h"
#include "app/ui/track_voice_panel.h"
#include "app/ui/voice_avatar_binding.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrange_splitter.h"
#include "editor/ui/track_header_card.h"
#include "editor/ui/track_lane_binding.h"
#include "editor/ui/track_lane_view.h"
#include "editor/ui/voice_avatar_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

constexpr int kColumnInset = 6;

} // namespace

// Returns a reference to the function itself, so a caller can replace how panels are made; the
// replacement then applies to every row. The function may return null, and syncVoicePanel() copes
// with that.
std::function<QWidget *(PianoRollView &, const QUuid &, QWidget *)> &ArrangementTrackRow::makeVoicePanel()
{
    // By default the track's voice list; a pick closes it.
    static std::function<QWidget *(PianoRollView &, const QUuid &, QWidget *)> make =
        [](PianoRollView &view, const QUuid &trackID, QWidget *parent) -> QWidget * {
        PianoRollViewModel &model = view.viewModel();
        const auto &tracks = model.document().tracks;
        // The panel takes a position, while the row holds an id, so the id is searched for here;
        // an id not in the document gives no panel.
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            if (tracks[i].id != trackID)
                continue;
            return new TrackVoicePanel(
                view.appState(), model, i, [&model] { model.setExpandedVoiceTrackID(std::nullopt); }, {},
                parent);
        }
        return nullptr;
    };
    return make;
}

ArrangementTrackRow::ArrangementTrackRow(PianoRollView &view, const QUuid &trackID, QWidget *parent)
    : PianoRollTrackRow(parent), m_view(view), m_trackID(trackID)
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
        // The position is asked for at the click, because it can differ from the one at
        // construction. A negative value means there is no track to open.
        const qsizetype at = m_card->index();
        if (at >= 0)
            m_view.openRoll(static_cast<int>(at));
    };
    // An avatar of another type is simply left without a binding.
    if (auto *avatar = qobject_cast<VoiceAvatarView *>(m_card->avatar()))
        VoiceAvatarBinding::follow(*avatar, app);
    // Comes after needsSynthesis is set, so that the first state shown already takes it into
    // account.
    m_card->refresh();
    m_columnLayout->addWidget(m_card);
    m_columnLayout->addStretch(1);
    row->addWidget(m_column, 0, Qt::AlignTop);

    m_splitter = new ArrangeSplitter(ArrangeSplitter::Axis::Vertical, this);
    m_splitter->onBegin = [this] { m_view.beginSplitterDrag(); };
    m_splitter->onDrag = [this](double distance) { m_view.dragSplitter(distance); };
    // Only reserves the space. The splitter is not in the layout, because it has to span the full
    // row height including the bottom margin; placeSplitter() positions it.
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

    // The signal covers all properties of the state, so others are filtered out before the card is
    // refreshed.
    connect(&app, &AppState::propertyChanged, this, [this](AppState::Property property) {
        if (property == AppState::Property::tracksNeedingSynthesis)
            m_card->refresh();
    });
    syncVoicePanel();
}

ArrangementTrackRow::~ArrangementTrackRow() = default;

void ArrangementTrackRow::setTrackIndex(int index)
{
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
    // Rounds to whole pixels and stops at zero: 211.6 becomes 212, and -3.2 becomes 0.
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
    // The column has a fixed width, so its maximum is the width just set, even before the layout
    // has applied it. With a column of 212 the splitter starts at x = 212.
    m_splitter->setGeometry(m_column->maximumWidth(), 0, PianoRollView::kSplitterGap, height());
    // The splitter overlaps no layout cell of its own, so it is kept above its siblings to receive
    // the mouse.
    m_splitter->raise();
}

void ArrangementTrackRow::songChanged()
{
    m_card->refresh();
    m_binding->update();
    syncVoicePanel();
}

// Brings the panel in line with the view model's expanded track: it is built when this track
// becomes the expanded one and deleted when it no longer is. Calling it again with nothing changed
// does nothing.
void ArrangementTrackRow::syncVoicePanel()
{
    const bool open = m_view.viewModel().expandedVoiceTrackID() == std::optional<QUuid>(m_trackID);
    if (open && !m_voicePanel && makeVoicePanel()) {
        m_voicePanel = makeVoicePanel()(m_view, m_trackID, m_column);
        // Position 1 lies between the card at 0 and the stretch, so the panel opens directly below
        // the card.
        if (m_voicePanel)
            m_columnLayout->insertWidget(1, m_voicePanel);
    } else if (!open && m_voicePanel) {
        delete m_voicePanel;
    }
}

} // namespace orvel
