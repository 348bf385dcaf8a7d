#pragma once
// TEMPORARY, until the .ust importer's shared UTAU rules land: the four
// declarations this importer calls, exactly as src/import/ust/utau_lyric_rules.h
// and src/import/source_value_text.h declare them. After those are merged,
// delete this pair and include "import/ust/utau_lyric_rules.h" and
// "import/source_value_text.h" instead (ustx_note_reader.cpp,
// ustx_track_assembly.cpp, ustx_project_settings.cpp).

#include "import/import_findings.h"
#include "model/imported_lyric.h"
#include "model/note_event.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvel {

QString utauLyricBody(const QString &lyric);
std::optional<QString> utauSuffixStripped(const QString &lyric);
QList<ImportFindings::TickText> utauBreathPlaces(const QList<NoteEvent> &notes,
                                                 ImportedNoteSource source);

} // namespace orvel
