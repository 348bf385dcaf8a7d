#pragma once

#include "import/midi/midi_fix_builder.h"
#include "import/midi/midi_notice_kind.h"
#include "model/import_notice_kind.h"
#include "model/suggestion_action.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// One finding of a MIDI reading pass, kept while the song's tracks are still
// being split, reordered and emptied. Tracks and notes are named by
// identifier; the fixes are built only once the track's final index is known.
struct MIDIPendingNotice {
    using Fixes = MIDIFixBuilder::Fixes;
    // Given the final index of the notice's track, or none when it could not
    // be resolved: one action list per button of the kind, in button order
    // (fewer lists leave the last buttons without actions).
    using FixBuilder = MIDIFixBuilder;

    MIDINoticeKind kind;
    std::optional<QUuid> trackID;
    std::optional<QUuid> noteID;
    int64_t tick = 0;
    std::optional<QString> text;
    int64_t count = 1;
    FixBuilder fixes = noFixes();

    // A builder that offers nothing.
    static FixBuilder noFixes();
    // A builder that offers these lists whatever the track.
    static FixBuilder constantFixes(Fixes fixes);
    // The action list of a "keep as is" button, one list shared by every
    // notice that offers it (a large file gives a notice per note).
    static const QList<SuggestionAction> &keepAsIs();

    // Turns the pending list into the song's import notices once its tracks
    // are final: each record is filed under the track that has its track
    // identifier, else the track that now holds its note (the later track
    // when a note is in two), else under no track. The notices are used up.
    static void appendToDocument(MusicDocument &document, QList<MIDIPendingNotice> pending);
};

using MIDIPendingNotices = QList<MIDIPendingNotice>;

} // namespace orvel

// A large file gives a notice per note; the list of them grows by moving
// bytes. Every member moves as bytes: Qt's implicitly shared values, and the
// standard library's optionals, shared pointers and variant of them.
#if defined(__GLIBCXX__)
Q_DECLARE_TYPEINFO(orvel::MIDIPendingNotice, Q_RELOCATABLE_TYPE);
#endif
