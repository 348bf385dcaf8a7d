#pragma once

#include "import/import_findings.h"
#include "import/ustx/ustx_node.h"
#include "import/ustx/ustx_note_reader.h"
#include "model/note_event.h"

namespace orvel {

// Records what an OpenUtau note carries beyond its pitch, length and lyric:
// pitch curve, vibrato, tuning, phoneme expressions (volume, consonant,
// voice quality, silence) and phoneme overrides.
void addUSTXNoteFindings(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note,
                         const USTXExpressionDefaults &expressionDefaults);

} // namespace orvel
