#pragma once

#include "import/musicxml/musicxml_test_support.h"
#include "import/ust/ust_parser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel::test {

// One note section of a UST written for a test; an absent value leaves its
// key out.
struct USTNote {
    std::optional<QString> lyric;
    std::optional<QString> length = QStringLiteral("480");
    std::optional<QString> noteNum = QStringLiteral("60");
    QStringList extraLines; // more "Key=Value" lines of the section
};

// Hiragana sit in one row of each double-byte table in the order of the
// Unicode block, from the small "ぁ" on.
constexpr uint16_t kGbkHiragana = 0xA4A1;
constexpr uint16_t kEucKrHiragana = 0xAAA1;
constexpr uint16_t kBig5Hiragana = 0xC6A5; // the kana rows UTAU users' Big5 files use

// The hiragana as two-byte codes from that row.
QByteArray doubleByteKana(const QString &hiragana, uint16_t firstCode);

USTNote note(const QString &lyric, int64_t length = 480, QStringList extraLines = {});

// A UTF-8 UST: #VERSION, #SETTING with the given lines, then the notes as
// #0000, #0001, ... and #TRACKEND.
QByteArray ustText(const QList<USTNote> &notes,
                   const QStringList &settingLines = {QStringLiteral("Tempo=120")});

USTImportResult parseUST(const QByteArray &bytes, const QString &name = QStringLiteral("song"));

// The document of a parse that must succeed (a test failure otherwise).
MusicDocument parsedSong(const QByteArray &bytes, const QString &name = QStringLiteral("song"));

// The ticks of every place of that kind, in order (their texts:
// placeTexts of musicxml_test_support.h).
QList<int64_t> placeTicks(const MusicDocument &document, const QString &kindKey);
QStringList noticeKeys(const MusicDocument &document);

// "lyric@tick+duration" per note of the first track, for compact checks.
QStringList noteSummary(const MusicDocument &document);

} // namespace orvel::test
