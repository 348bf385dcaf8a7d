#pragma once
// Small Synthesizer V projects built in the tests: positions are given in
// song ticks (480 to a quarter note) and written in blicks.

#include "model/music_document.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvel::testing {

inline constexpr double kBlicksPerTick = 705'600'000.0 / 480.0;

// A note from `tick` for `duration` ticks.
QJsonObject svpNote(int64_t tick, int64_t duration, const QString &lyric, int pitch = 60);

// A database naming a language (and a phoneme set when given).
QJsonObject svpDatabase(const QString &language, const QString &phoneset = {});

// A track whose main group holds `notes`.
QJsonObject svpTrack(const QJsonArray &notes, const QJsonObject &mainRef = {});

// A project with these tracks (and a library when given); tempo 120 and
// 4/4 unless `time` is given.
QByteArray svpProject(const QJsonArray &tracks, const QJsonArray &library = {},
                      const QJsonObject &time = {});

// The lyrics of a track's notes, in order.
QStringList lyricsOf(const MusicTrack &track);

// "key" for every notice, then "key[track]" for those with a track, in order.
QStringList noticeKeys(const MusicDocument &document);

} // namespace orvel::testing
