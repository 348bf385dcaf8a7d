/*
 * Builds the bytes of small UST files, parses them and reduces the resulting document to plain
 * lists that a test compares in one line. Input comes from note() and ustText(), or from
 * doubleByteKana() where the lyric must be in another encoding than UTF-8. The bytes go through
 * parseUST(), or parsedSong() when the parse has to succeed, and the remaining functions read the
 * document. No state is kept between calls.
 */
#include "ust_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {

// Adds each character's distance from U+3041 to firstCode and writes the high byte first. か is
// U+304B, 10 further on, so with 0xA4A1 it becomes 0xA4AB, the bytes A4 AB. Nothing checks the
// range: the text must be hiragana only.
QByteArray doubleByteKana(const QString &hiragana, uint16_t firstCode)
{
    QByteArray bytes;
    for (QChar c : hiragana) {
        const auto code = uint16_t(firstCode + (c.unicode() - 0x3041));
        bytes.append(char(code >> 8));
        bytes.append(char(code & 0xFF));
    }
    return bytes;
}

USTNote note(const QString &lyric, int64_t length, QStringList extraLines)
{
    USTNote n;
    n.lyric = lyric;
    n.length = QString::number(length);
    n.extraLines = std::move(extraLines);
    return n;
}

QByteArray ustText(const QList<USTNote> &notes, const QStringList &settingLines)
{
    QString text = QStringLiteral("[#VERSION]\nUST Version1.2\n[#SETTING]\n");
    for (const QString &line : settingLines)
        text += line + u'\n';
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const USTNote &n = notes[i];
        text += QStringLiteral("[#%1]\n").arg(i, 4, 10, QLatin1Char('0'));
        // Presence decides, not content: an empty string still writes "Length=", while an absent
        // value leaves out the line.
        if (n.length)
            text += QStringLiteral("Length=") + *n.length + u'\n';
        if (n.lyric)
            text += QStringLiteral("Lyric=") + *n.lyric + u'\n';
        if (n.noteNum)
            text += QStringLiteral("NoteNum=") + *n.noteNum + u'\n';
        // These lines follow the standard keys, so an extra "NoteNum=67" comes after the default
        // "NoteNum=60" and can override it.
        for (const QString &line : n.extraLines)
            text += line + u'\n';
    }
    text += QStringLiteral("[#TRACKEND]\n");
    return text.toUtf8();
}

USTImportResult parseUST(const QByteArray &bytes, const QString &name)
{
    return USTParser().parse(bytes, name);
}

MusicDocument parsedSong(const QByteArray &bytes, const QString &name)
{
    USTImportResult result = parseUST(bytes, name);
    // EXPECT is used because gtest's fatal ASSERT cannot stand in a function that returns a value.
    // The test goes on with an empty document after the failure is recorded.
    EXPECT_TRUE(result.ok()) << (result.tooManyNotes ? "too many notes"
                                 : result.error      ? USTParser::key(*result.error).toStdString()
                                                     : "no result");
    return result.document.value_or(MusicDocument{});
}

QList<int64_t> placeTicks(const MusicDocument &document, const QString &kindKey)
{
    QList<int64_t> ticks;
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key != kindKey)
            continue;
        for (const ImportNotice::Place &place : notice.places)
            ticks.append(place.tick);
    }
    return ticks;
}

QStringList noticeKeys(const MusicDocument &document)
{
    QStringList keys;
    for (const ImportNotice &notice : document.importNotices)
        keys.append(notice.kind.key);
    return keys;
}

QStringList noteSummary(const MusicDocument &document)
{
    QStringList summary;
    // Without this, first() would be called on an empty list, which Qt does not allow.
    if (document.tracks.isEmpty())
        return summary;
    for (const NoteEvent &n : document.tracks.first().notes)
        summary.append(QStringLiteral("%1@%2+%3%4")
                           .arg(n.lyric)
                           .arg(n.tick)
                           .arg(n.duration)
                           .arg(n.hasBreathAfter ? QStringLiteral(" br") : QString()));
    return summary;
}

} // namespace orvel::test
