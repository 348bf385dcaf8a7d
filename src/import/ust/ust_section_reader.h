#pragma once

#include "import/ust/ust_parser.h"
#include "model/tempo_event.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace orvel {

// What the lines of a UST say, before any note is made.
struct USTSections {
    QList<USTParser::RawNote> rawNotes;
    QList<TempoEvent> tempos; // in reading order, never re-sorted
    QString projectName;
    int64_t sungSections = 0; // note sections whose lyric is not a rest
};

// Reads the lines of a UST into raw note sections, tempo changes and the
// project name. Tempo repairs are recorded on the document as they are met.
class USTSectionReader {
  public:
    USTSectionReader(MusicDocument &document, const QString &name);

    // Stops reading once more sung sections than any import takes were
    // counted: the import is refused then, and the rest need not be read.
    USTSections read(QStringView text);

  private:
    void readLine(QStringView line);
    void finishSection();
    void readNoteSection();

    MusicDocument &m_document;
    std::optional<QStringView> m_sectionName; // none before the first header; into the text
    bool m_keepsFields = false;               // the current section is the setting or a note
    UTAUFields m_fields;
    int64_t m_tick = 0;
    USTSections m_sections;
};

// A UTAU tempo value at a tick: a repaired value gets a place on the tempo
// notice; an unreadable, zero or negative one keeps the tempo in force (120
// at the start). The list never holds two neighbours with one tick or one
// tempo, and no tick beyond the song's tick ceiling.
void applyUTAUTempo(const QString &value, int64_t tick, MusicDocument &document,
                    QList<TempoEvent> &tempos);

} // namespace orvel
