/*
 * Ties one lane view to the editing model in both directions. Signals from the model and its
 * colour store lead to update(), which looks the track up by id and hands the lane its notes,
 * state and playhead. The lane's callbacks go the other way and use the index that the last
 * successful lookup stored.
 */
#include "editor/ui/arrangement/track_lane_binding.h"

#include "base/ui/hex_color.h"
#include "editor/editor_panel_texts.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "editor/voices/voice_color_store.h"

namespace orvel {

TrackLaneBinding::TrackLaneBinding(PianoRollViewModel &model, const QUuid &trackID,
                                   TrackLaneView &lane, QObject *parent)
    : QObject(parent), m_model(&model), m_trackID(trackID), m_lane(&lane)
{
    using Property = PianoRollViewModel::Property;
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](Property property) {
        switch (property) {
        case Property::playheadTick:
            // Skips the track search and the state rebuild, since only the tick has moved.
            if (m_lane && m_model)
                m_lane->setPlayheadTick(m_model->playheadTick());
            break;
        case Property::document:
        case Property::currentTrackIndex:
        case Property::arrangeScrollX:
        case Property::arrangePixelsPerBeat:
            update();
            break;
        default:
            break;
        }
    });
    // The lane's colour is worked out from this store too, so its changes must also run update().
    VoiceColorStore &colors = model.voiceColors();
    connect(&colors, &VoiceColorStore::overridesChanged, this, &TrackLaneBinding::update);
    connect(&colors, &VoiceColorStore::assignedChanged, this, &TrackLaneBinding::update);

    // A callback that outlives the model does nothing.
    lane.onSelect = [this] {
        // The index is -1 until an update has found the track.
        if (m_model && m_index >= 0)
            m_model->selectTrack(m_index);
    };
    lane.onOpen = [this] {
        if (onOpen)
            onOpen();
    };
    lane.onScrollBy = [this](double distance) {
        if (m_model)
            m_model->setArrangeScrollX(m_model->arrangeScrollX() + distance);
    };
    lane.onZoom = [this](double factor, double x) {
        if (m_model)
            m_model->zoomArrange(factor, x);
    };
    lane.onDuplicate = [this] {
        if (m_model && m_index >= 0)
            m_model->duplicateTrack(m_index);
    };
    lane.onDelete = [this] {
        if (m_model && m_index >= 0)
            m_model->deleteTrack(m_index);
    };
    // Counted afresh at each call: false with one track, true with two.
    lane.canDelete = [this] { return m_model && m_model->document().tracks.size() > 1; };
    // The signals report only later changes, so the lane gets its first content here.
    update();
}

qsizetype TrackLaneBinding::findIndex() const
{
    // Reads the model without a null check, so callers must test m_model first.
    const QList<MusicTrack> &tracks = m_model->document().tracks;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks.at(i).id == m_trackID)
            return i;
    }
    return -1;
}

void TrackLaneBinding::update()
{
    // Both are QPointers and turn null once their object is destroyed.
    if (!m_model || !m_lane)
        return;
    const qsizetype index = findIndex();
    if (index < 0)
        return; // the row goes soon; keep what it shows
    m_index = index;
    const MusicDocument &song = m_model->document();
    const MusicTrack &track = song.tracks.at(index);
    TrackLaneView::State state;
    state.color = colorFromHex(EditorPanelTexts::trackColorHex(track, m_model->voiceColors()));
    // Compares places in the track list, not ids.
    state.isSelected = m_model->currentTrackIndex() == index;
    state.audible = song.isTrackAudible(track);
    state.mapping = m_model->arrangeXMapping();
    state.timeSignatures = song.timeSignatures;
    state.ppq = song.ppq;
    m_lane->setNotes(track.notes);
    m_lane->setState(state);
    m_lane->setPlayheadTick(m_model->playheadTick());
}

} // namespace orvel
