#pragma once
// How the stand-in converter pronounces a lyric: its morae, each a list of
// phoneme symbols. It keeps to the symbols NEUTRINO's timing labels carry
// for ordinary Japanese lyrics; rarer sounds are folded into the nearest
// of those, and a lyric it cannot read is sung on "a".
#include <QList>
#include <QString>
#include <QStringList>

namespace fakeneutrino {

QList<QStringList> lyricMorae(const QString &lyric);

} // namespace fakeneutrino
