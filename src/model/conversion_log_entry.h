#pragma once

#include "base/record_id.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace orvel {

// One change made by a fix or the clean-up, as the conversion log lists it.
// All fields are set when the row is made and never change.
struct ConversionLogEntry
{
    QUuid id = RecordID::make();
    QUuid noteID;          // the note changed, or a fresh id for song-wide rows
    int64_t trackIndex = 0;
    int64_t tick = 0;      // the note's start, or the tick the change concerns
    QString action;
    QString before;
    QString after;
    QDateTime timestamp = QDateTime::currentDateTime();

    friend bool operator==(const ConversionLogEntry &, const ConversionLogEntry &) = default;
};

inline size_t qHash(const ConversionLogEntry &e, size_t seed = 0)
{
    return qHashMulti(seed, e.id, e.noteID, e.trackIndex, e.tick, e.action, e.before, e.after,
                      e.timestamp);
}

} // namespace orvel
