#pragma once
// The score check (ValidationIssue::validate) as an object that remembers
// its last run: a track whose check reads the same as then (its notes and
// voice, whether it is sung, and the song-wide inputs every track check
// reads) keeps the issues it had, and only the tracks an edit touched are
// checked again. Everything else a check does (the import notices, the
// song-level issues, tempos and signatures, the reconciling of notices and
// the final order) runs in full every time, so a run gives exactly the
// issues a fresh check of the same song gives, issue ids aside.
//
// Not shared between threads: one object is used by one thread at a time.
#include "model/music_document.h"
#include "model/validation_issue.h"
#include "validation/voice_range.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

class ScoreCheck {
  public:
    // A check made to run once needs to keep nothing: it writes every
    // track's issues straight into the song's list.
    explicit ScoreCheck(bool keepsTrackIssues = true) : m_keepsTracks(keepsTrackIssues) {}

    // The range of each voice a track names, by the name as the track
    // writes it (an empty name stands for the selected voice). A check away
    // from the main thread is handed these, since the voice ranges are
    // main-thread state.
    using VoiceRanges = QHash<QString, VoiceRange::Range>;

    // The ranges of every voice the song's tracks name. Main thread only.
    static VoiceRanges voiceRangesOf(const MusicDocument &song);

    // Whether a check reads the same from both songs, each with its current
    // track: only then do they give the same issues. A note's velocity
    // counts only as being below 1 or not; an unmuted track's name, colours,
    // volume and pan never count; solo and the current track count only while no
    // track is unmuted with a voice and notes (then they choose the track
    // that stands in for the sung ones).
    static bool readsSame(const MusicDocument &a, qsizetype currentA, const MusicDocument &b, qsizetype currentB);
    // Whether the current track is read by a check of the song: while no
    // track is unmuted with a voice and notes.
    static bool readsCurrentTrack(const MusicDocument &song);

    // The issues of the song, as ValidationIssue::validate gives them. With
    // `ranges` the voice ranges are taken from there (a voice missing from
    // it gets the default range); without, from VoiceRange.
    QList<ValidationIssue> run(const MusicDocument &song, qsizetype currentTrackIndex, bool ignoresCurrentTrack,
                               const VoiceRanges *ranges = nullptr);

    // How many tracks the last run checked afresh rather than kept.
    qsizetype tracksCheckedLastRun() const { return m_checkedLastRun; }

  private:
    // What every track check reads from the song as a whole.
    struct SongInputs
    {
        int64_t ppq = 0;
        QList<TempoEvent> tempoMap;
        QList<TimeSignatureEvent> timeSignatures;
        QList<ImportNotice> importNotices;
        bool anyVoicedTrack = false;
        bool someTracksSung = false;
        int language = 0;

        bool readsSameAs(const SongInputs &other) const;
    };

    struct TrackEntry
    {
        NoteList notes;
        QString characterName;
        bool sung = false;
        VoiceRange::Range range;
        QList<ValidationIssue> issues;
    };

    bool m_keepsTracks = true;
    std::optional<SongInputs> m_song;
    // By track index; an entry without a value is a track not checked (muted).
    QList<std::optional<TrackEntry>> m_tracks;
    qsizetype m_checkedLastRun = 0;
};

} // namespace orvel
