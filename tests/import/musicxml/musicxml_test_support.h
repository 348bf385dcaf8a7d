#pragma once
// Helpers for the MusicXML importer's tests: import a score text and look at
// the song's tempo map and import notices.
#include "import/musicxml/musicxml_parser.h"
#include "model/music_document.h"

#include <QString>
#include <QStringList>

namespace orvel::test {

// The song of a score text; a failed import fails the calling test.
MusicDocument importedSong(const QString &xml);

// "tick:bpm" per tempo event, e.g. "0:120 480:96".
QString tempoMapText(const MusicDocument &song);

// The notices of a kind, across tracks.
QList<ImportNotice> noticesOf(const MusicDocument &song, const QString &key);
// The texts of every place of that kind, in order.
QStringList placeTexts(const MusicDocument &song, const QString &key);
// "key×count" per notice, in order.
QStringList noticeSummary(const MusicDocument &song);

QString grace(const QString &step, int octave, const QString &extra = {},
              const QString &graceAttributes = {});
QString direction(const QString &content, const QString &after = {});

} // namespace orvel::test
