#pragma once

#include <QUuid>

namespace orvel {

// Identifiers for the records a song holds by the thousand: notes, import
// notices, conversion-log rows. Random (version 4) UUIDs like
// QUuid::createUuid's, drawn from a generator each thread seeds once from the
// system's random source: asking the system source for every id costs a
// slow processor instruction per id on some machines, and an import makes
// one or more per note. Names that must not be guessed (temporary files,
// tokens) still come from the system source.
class RecordID {
  public:
    static QUuid make();
};

} // namespace orvel
