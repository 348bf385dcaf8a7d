// The editing model's track operations: choosing the current track, adding,
// naming, voicing, colouring, duplicating and deleting tracks, and the
// track mix (mute, solo, volume, pan).
#include "editor/piano_roll_view_model.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/unicode_text.h"
#include "editor/arrangement/track_list_edits.h"
#include "editor/voices/voice_color_store.h"
#include "import/import_limit.h"
#include "model/note_color_catalog.h"

#include <cmath>

namespace orvel {

// Gives each track the colour the store holds for its voice; a track whose voice has no stored
// colour keeps its own. Works on the by-value parameter, so the model's document is not touched
// and neither undo nor the changed mark is involved.
MusicDocument PianoRollViewModel::withVoiceColors(MusicDocument document) const
{
    const VoiceColorStore &colors = voiceColors();
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        // Read through a const view, since a non-const index would detach the shared track list
        // even when no colour differs.
        const MusicTrack &track = std::as_const(document.tracks)[i];
        const std::optional<QString> color = colors.colorHex(track.characterName);
        if (color && *color != track.colorHex)
            document.tracks[i].colorHex = *color;
    }
    return document;
}

// --- The current track --------------------------------------------------

void PianoRollViewModel::selectTrack(const QUuid &trackID)
{
    for (qsizetype index = 0; index < m_document.tracks.size(); ++index) {
        // An ID that matches no track runs through the loop and leaves the current track as it
        // was.
        if (m_document.tracks.at(index).id != trackID)
            continue;
        setCurrentTrackIndex(index);
        return;
    }
}

std::optional<QUuid> PianoRollViewModel::toggledTrackID(const QUuid &tapped,
                                                        const std::optional<QUuid> &current)
{
    // Tapping the track that is already current clears the choice; an absent current never equals
    // the tapped ID, so the tap then selects it.
    if (current == tapped)
        return std::nullopt;
    return tapped;
}

// --- The track list -----------------------------------------------------

bool PianoRollViewModel::canAddTrack() const
{
    return m_document.tracks.size() < ImportLimit::maxTracks;
}

std::optional<qsizetype> PianoRollViewModel::addTrack(const std::optional<QString> &name,
                                                      const QString &characterName)
{
    if (!canAddTrack())
        return std::nullopt;
    // The count before appending is also the new track's index, and it drives the default name and
    // colour: with two tracks the new one is "Track 3" at index 2.
    const qsizetype count = m_document.tracks.size();
    MusicTrack track;
    track.name = name ? *name : QStringLiteral("Track ") + QString::number(count + 1);
    track.characterName = characterName;
    const QStringList &palette = NoteColorCatalog::allHexes();
    // The voice's colour comes first. Otherwise the palette is walked by track count and wraps
    // round, so a count equal to the palette's size gives its first colour again.
    track.colorHex =
        voiceColors().colorHex(characterName).value_or(palette[count % palette.size()]);
    editSong(QStringLiteral("編集"), [&](MusicDocument &song) { song.tracks.append(track); });
    // Only valid once editSong has appended the track. The selection is cleared as well, because
    // it held notes of the track shown before.
    setCurrentTrackIndex(count);
    setSelectedNoteIDs({});
    return count;
}

void PianoRollViewModel::renameTrack(qsizetype index, const QString &typed)
{
    // What a song file cannot carry would be gone at the next open.
    const QString name = UnicodeText::withoutNonXMLScalars(typed);
    // Compared after the filtering, so typing that differs only by removed characters records no
    // undo step.
    if (index < 0 || index >= m_document.tracks.size() || m_document.tracks.at(index).name == name)
        return;
    editSong(text("名前を変える"),
             [&](MusicDocument &song) { song.tracks[index].name = name; });
}

void PianoRollViewModel::setTrackVoice(qsizetype index, const QString &characterName)
{
    if (index < 0 || index >= m_document.tracks.size() ||
        m_document.tracks.at(index).characterName == characterName)
        return;
    // A track whose voice is taken away keeps the colour it had.
    const std::optional<QString> color = voiceColors().colorHex(characterName);
    // Voice and colour change within one edit, so one undo takes both back.
    editSong(text("声"), [&](MusicDocument &song) {
        MusicTrack &track = song.tracks[index];
        track.characterName = characterName;
        track.colorHex = color.value_or(track.colorHex);
    });
}

void PianoRollViewModel::setTrackColor(const QString &colorHex, qsizetype index)
{
    if (index < 0 || index >= m_document.tracks.size())
        return;
    const MusicTrack &track = m_document.tracks.at(index);
    // A track with a voice takes its colour from that voice: the override goes into the store and
    // every track sung by the voice is recoloured. Only a track without a voice gets a colour of
    // its own, as an undoable edit.
    if (!track.characterName.isEmpty()) {
        // A copy, because applyVoiceColor replaces the document that the track reference points
        // into.
        const QString voice = track.characterName;
        voiceColors().setOverride(colorHex, voice);
        applyVoiceColor(voice);
        return;
    }
    if (track.colorHex == colorHex)
        return;
    editSong(text("色を変える…"),
             [&](MusicDocument &song) { song.tracks[index].colorHex = colorHex; });
}

void PianoRollViewModel::setCurrentTrackColor(const QString &colorHex)
{
    if (hasCurrentTrack())
        setTrackColor(colorHex, m_currentTrackIndex);
}

// Brings the tracks of one voice in line with the store. It bypasses editSong and records no undo
// step, and it marks the song as changed only if some track really had another colour.
void PianoRollViewModel::applyVoiceColor(const QString &characterName)
{
    const std::optional<QString> color = voiceColors().colorHex(characterName);
    if (!color)
        return;
    MusicDocument edited = m_document;
    bool changed = false;
    for (qsizetype i = 0; i < edited.tracks.size(); ++i) {
        const MusicTrack &track = std::as_const(edited.tracks)[i];
        if (track.characterName == characterName && track.colorHex != *color) {
            edited.tracks[i].colorHex = *color;
            changed = true;
        }
    }
    if (!changed)
        return;
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::applyVoiceColorOfTrack(qsizetype index)
{
    if (index < 0 || index >= m_document.tracks.size() ||
        m_document.tracks.at(index).characterName.isEmpty())
        return;
    const QString voice = m_document.tracks.at(index).characterName;
    // With the override gone, applyVoiceColor looks the voice up again. If the store then has no
    // colour for it, the tracks keep the one they show.
    voiceColors().removeOverride(voice);
    applyVoiceColor(voice);
}

std::optional<qsizetype> PianoRollViewModel::duplicateTrack(qsizetype index)
{
    // The limit is tested here although insertTrack tests it too: insertTrack returns silently,
    // and this method would then report an index where no copy was put.
    if (index < 0 || index >= m_document.tracks.size() || !canAddTrack())
        return std::nullopt;
    const MusicTrack &source = m_document.tracks.at(index);
    MusicTrack copy = TrackListEdits::duplicate(source);
    copy.name = TrackListEdits::copyName(source.name, m_document.tracks);
    // Both IDs are taken before insertTrack, which replaces the document and with it the list that
    // source refers into.
    const QUuid sourceID = source.id;
    const QUuid copyID = copy.id;
    insertTrack(copy, index + 1);
    // Called after the insertion, so that a listener can find both tracks in the document.
    if (onTrackDuplicated)
        onTrackDuplicated(sourceID, copyID);
    if (onTrackMixChanged)
        onTrackMixChanged();
    return index + 1;
}

void PianoRollViewModel::insertTrack(const MusicTrack &track, qsizetype index)
{
    // An index equal to the track count is allowed and appends, as when the last track is
    // duplicated.
    if (index < 0 || index > m_document.tracks.size() || !canAddTrack())
        return;
    editSong(text("トラックを複製"),
             [&](MusicDocument &song) { song.tracks.insert(index, track); });
    setCurrentTrackIndex(index);
    setSelectedNoteIDs({});
}

void PianoRollViewModel::deleteTrack(qsizetype index)
{
    const qsizetype count = m_document.tracks.size();
    // The last remaining track cannot be deleted, so a song that has tracks never loses all of
    // them this way.
    if (count < 2 || index < 0 || index >= count)
        return;
    // Worked out from the old index before the removal, with count - 1 as the number of tracks
    // left afterwards.
    const qsizetype current =
        TrackListEdits::currentIndexAfterDeleting(m_currentTrackIndex, index, count - 1);
    editSong(QStringLiteral("編集"), [&](MusicDocument &song) { song.tracks.removeAt(index); });
    setCurrentTrackIndex(current);
    setSelectedNoteIDs({});
    if (onTrackMixChanged)
        onTrackMixChanged();
}

// --- Track mix ----------------------------------------------------------

void PianoRollViewModel::editTrackMix(qsizetype index,
                                      const std::function<void(MusicTrack &)> &change)
{
    // No label, because the callers record the undo step themselves just before. The index is not
    // checked here either: each caller must have done so.
    editSong(std::nullopt, [&](MusicDocument &song) { change(song.tracks[index]); });
    if (onTrackMixChanged)
        onTrackMixChanged();
}

void PianoRollViewModel::toggleTrackMute(qsizetype index)
{
    if (index < 0 || index >= m_document.tracks.size())
        return;
    // Each toggle is a step of its own, whereas volume and pan go through recordPendingMixUndo.
    pushUndo(text("ミュート"));
    editTrackMix(index, [](MusicTrack &track) { track.isMuted = !track.isMuted; });
}

void PianoRollViewModel::toggleTrackSolo(qsizetype index)
{
    if (index < 0 || index >= m_document.tracks.size())
        return;
    pushUndo(text("ソロ"));
    editTrackMix(index, [](MusicTrack &track) { track.isSolo = !track.isSolo; });
}

void PianoRollViewModel::setTrackVolume(double volume, qsizetype index)
{
    // A value that is not a number would make the song unsaveable.
    if (index < 0 || index >= m_document.tracks.size() || !std::isfinite(volume))
        return;
    // Limits the volume to 0 to 1.5, so 2.0 becomes 1.5. Comparing after the limit means that
    // pushing further at the end of the range records no step and notifies nobody.
    const double clamped = std::max(std::min(volume, 1.5), 0.0);
    if (clamped == m_document.tracks.at(index).volume)
        return;
    recordPendingMixUndo();
    editTrackMix(index, [clamped](MusicTrack &track) { track.volume = clamped; });
}

void PianoRollViewModel::setTrackPan(double pan, qsizetype index)
{
    // The finite test is needed because std::clamp hands a NaN back unchanged, and a NaN would
    // also never equal the stored pan.
    if (index < 0 || index >= m_document.tracks.size() || !std::isfinite(pan))
        return;
    const double clamped = std::clamp(pan, -1.0, 1.0);
    if (clamped == m_document.tracks.at(index).pan)
        return;
    recordPendingMixUndo();
    editTrackMix(index, [clamped](MusicTrack &track) { track.pan = clamped; });
}

} // namespace orvel
