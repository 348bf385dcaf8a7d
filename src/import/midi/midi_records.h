#pragma once
// Plain records the MIDI reader fills while it walks a standard MIDI file:
// one per track chunk, the lyric and text events, the controller lists of a
// channel, and the file-wide values the later stages turn into the song.
#include "model/note_event.h"
#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// One lyric or text event, decoded, in song ticks. `seq` numbers every kept
// lyric and text event of the file in reading order.
struct MIDITextEvent {
    int64_t tick = 0;
    QString text;
    int64_t seq = 0;

    friend bool operator==(const MIDITextEvent &, const MIDITextEvent &) = default;
};

// The undecoded payload of a lyric (meta 5) or text (meta 1) event.
struct MIDIByteRecord {
    int64_t tick = 0; // song ticks
    QByteArray bytes;
    int64_t seq = 0;
};

// The controller data one channel of a track chunk sent, in file order.
struct MIDIChannelControls {
    struct Value {
        int64_t tick = 0;
        int64_t value = 0;
        friend bool operator==(const Value &, const Value &) = default;
    };
    struct Range {
        int64_t tick = 0;
        double semitones = 2.0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    QList<Value> bends;  // 14-bit bend minus 8192: -8192...8191, 0 = centre
    QList<Value> mods;   // modulation wheel (controller 1), 0...127
    QList<Range> ranges; // bend sensitivity set through registered parameter 0
};

// What one track chunk held.
struct MIDIRawTrack {
    int64_t index = 0; // the number of the track chunk, from 0
    // Completed notes in the order they were closed (not onset order).
    QList<NoteEvent> notes;
    QList<int> channels;         // parallel to notes: 0...15
    QList<MIDITextEvent> lyrics; // decoded by the document assembly
    QList<MIDITextEvent> texts;
    bool karaokeTag = false; // a text event began with "@K" after blanks
    QList<MIDIByteRecord> lyricBytes; // until the document assembly decodes them
    QList<MIDIByteRecord> textBytes;
    QMap<int, MIDIChannelControls> controls; // by channel
    // Parallel to notes: the position of each note's note-on among the
    // chunk's sounding note-ons.
    QList<int64_t> onOrder;
    // The name the chunk's parts go by: its first name event that reads as
    // text, trimmed, unless that is a placeholder. Only a chunk after the
    // first of a format-1 file has one: the first chunk's name is the song's
    // title, and a format-0 file has no other.
    std::optional<QString> ownName;
};

// A note closed at the end of its chunk because its note-off never came.
struct MIDIMissingNoteOff {
    QUuid id;
    int channel = 0;
};

// Everything the container and chunk walk found, handed to the assembly.
struct MIDIFileRecords {
    QList<MIDIRawTrack> tracks;
    int format = 0;
    int64_t declaredTracks = 0;
    int64_t ppq = 480;
    // File ticks to song ticks for SMPTE files; absent for metrical ones.
    std::optional<double> tickScale;
    bool brokenDivision = false;
    bool smpteDivision = false;
    QList<TempoEvent> tempoEvents;                 // in file order, song ticks, bpm as read
    QList<TimeSignatureEvent> timeSignatureEvents; // sanitised, in file order
    std::optional<QString> title;
    QList<int64_t> damageTicks; // file ticks, one per damaged place
    QList<MIDIMissingNoteOff> missingNoteOffs;
    int64_t maxEndTick = 0; // file ticks
};

} // namespace orvel
