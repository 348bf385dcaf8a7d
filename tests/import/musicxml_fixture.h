#pragma once
// Short MusicXML scores for the importer's tests: a partwise wrapper around
// measure bodies, and a note builder.
#include <QString>

namespace orvel::test {

// One part "P1" (optionally named) around the given measures.
QString scoreWith(const QString &measures, const QString &partName = QString());
// Two parts P1 and P2 with their own measures.
QString scoreWithParts(const QString &first, const QString &second,
                       const QString &firstName = QString(), const QString &secondName = QString());
// A <note> with step/octave, duration and extra children (lyric, tie, voice, ...).
QString note(const QString &step, int octave, int duration, const QString &extra = QString());
QString rest(int duration, const QString &extra = QString());
QString lyric(const QString &text, const QString &number = QString(), const QString &extra = QString());
QString measure(const QString &body, const QString &attributes = QStringLiteral(" number=\"1\""));
QString divisions(int value);

} // namespace orvel::test
