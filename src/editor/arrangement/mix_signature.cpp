/*
 * Reduces each track's mix to a line of text, so that two states of a song can be compared as
 * string lists.
 */
#include "editor/arrangement/mix_signature.h"

#include <QLocale>

namespace orvel {

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QStringList mixSignature(const MusicDocument &document)
{
    QStringList signature;
    signature.reserve(document.tracks.size());
    // Tracks are taken in list order, so a reorder alone changes the signature. None of the joined
    // fields can contain the "|" separator, so the field boundaries stay clear.
    for (const MusicTrack &track : document.tracks) {
        // Shortest round-trip form, so two different gains never print alike.
        signature.append(QStringList{track.id.toString(QUuid::WithoutBraces).toUpper(),
                                     QString::number(track.volume, 'g', QLocale::FloatingPointShortest),
                                     QString::number(track.pan, 'g', QLocale::FloatingPointShortest), flagText(track.isMuted),
                                     flagText(track.isSolo)}
                             .join(QLatin1Char('|')));
    }
    return signature;
}

} // namespace orvel
