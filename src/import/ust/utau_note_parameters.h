#pragma once

#include "import/import_findings.h"
#include "import/ust/utau_fields.h"
#include "model/note_event.h"

#include <QList>
#include <QString>

namespace orvel {

// Records which of UTAU's resampler settings a note really used (pitch
// bends, vibrato, flags, volume, consonant speed, envelope: values other
// than UTAU's neutral ones), or that the note was silent in UTAU. NEUTRINO
// sings none of them, so the user is told what the imported note lost.
void recordUTAUNoteParameters(const UTAUFields &fields, const NoteEvent &note,
                              ImportFindings &findings);

// The numbers of a key's value split at commas and semicolons; pieces that
// are not numbers are left out, and an absent key gives none.
QList<double> numberList(const QString &key, const UTAUFields &fields);

} // namespace orvel
