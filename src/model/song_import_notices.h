#pragma once
// The song's import report: how importers record findings, how the import
// entry seals them, and how edits and fixes keep them in step with the
// song. Notices live in MusicDocument::importNotices, in memory only.

#include "model/import_notice.h"
#include "model/note_event.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// Records one place. Places of the same kind key and the same track (both
// absent, or both equal) collect in the first such notice, which keeps its
// first kind; otherwise a new unsealed notice is appended. Returns the
// notice that holds the place.
ImportNotice &addImportNotice(MusicDocument &song, const ImportNoticeKind &kind, std::optional<qsizetype> trackIndex,
                     std::optional<QUuid> noteID, int64_t tick, std::optional<QString> text, int64_t count,
                     QList<QList<SuggestionAction>> fixes);

// Snapshots the notes (and the tracks) every unsealed notice refers to.
// Called once by the import entry after every reader and extra pass has
// run; notices sealed before are left exactly as they are.
void sealImportNotices(MusicDocument &song);

// Removes every notice with this id (after one of its fixes was applied).
void removeImportNotice(MusicDocument &song, const QUuid &id);

// Moves the places, their fixes and their seals as inserting (delta > 0) or
// removing (delta < 0) time at `fromTick` moves the notes, so moved notes
// still match their seals.
void shiftImportNoticePlaces(MusicDocument &song, int64_t fromTick, int64_t delta);

// After notes were split (each split note keeps its identifier on its first
// part; `splitParts` lists the parts added after it, in order), extends the
// notices about a note's features (the pitch-seal kinds: fermata, falsetto,
// ...) to the added parts: one new place per part not yet covered, with
// the place's count, and a seal of the part when the notice is sealed.
// Calling it again with the same parts adds nothing.
void remapImportNotices(MusicDocument &song, const QHash<QUuid, QList<NoteEvent>> &splitParts);

// The notes that notices of the given kind keys still point at.
QSet<QUuid> noticedNoteIDs(const MusicDocument &song, const QSet<QString> &kindKeys);

// A song made by the new-song command and left untouched: no import
// report and no notes.
bool isBlankNewProject(const MusicDocument &song);

// A quoted source value shortened for a place text: spaces and tabs trimmed,
// and from 8 characters on, the first 6 followed by "…".
QString abbreviatedPlaceText(const QString &text);

} // namespace orvel
