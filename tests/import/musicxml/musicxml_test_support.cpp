/*
 * Imports score text through the full parser and turns the song's tempo map and notices into short
 * texts that tests can compare. The builders at the end write the XML of a grace note and a
 * direction.
 */
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {

MusicDocument importedSong(const QString &xml)
{
    MusicXMLParser parser;
    const MusicXMLImportResult result = parser.parse(xml.toUtf8(), QStringLiteral("song.musicxml"));
    // A function that returns a value cannot use ASSERT_TRUE. The failure is recorded and the test
    // goes on with an empty song, so callers should check sizes before they index.
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->text().toStdString() : std::string());
    return result.document.value_or(MusicDocument{});
}

QString tempoMapText(const MusicDocument &song)
{
    QStringList events;
    for (const TempoEvent &e : song.tempoMap)
        events.append(QStringLiteral("%1:%2").arg(e.tick).arg(e.bpm));
    return events.join(u' ');
}

QList<ImportNotice> noticesOf(const MusicDocument &song, const QString &key)
{
    QList<ImportNotice> found;
    for (const ImportNotice &n : song.importNotices) {
        if (n.kind.key == key)
            found.append(n);
    }
    return found;
}

QStringList placeTexts(const MusicDocument &song, const QString &key)
{
    QStringList texts;
    for (const ImportNotice &n : noticesOf(song, key)) {
        // A place without text gives "-", so the list keeps one entry per place.
        for (const ImportNotice::Place &p : n.places)
            texts.append(p.text.value_or(QStringLiteral("-")));
    }
    return texts;
}

QStringList noticeSummary(const MusicDocument &song)
{
    QStringList out;
    // The count is the notice's own, not the number of its places.
    for (const ImportNotice &n : song.importNotices)
        out.append(QStringLiteral("%1×%2").arg(n.kind.key).arg(n.count));
    return out;
}

QString grace(const QString &step, int octave, const QString &extra, const QString &graceAttributes)
{
    // The attributes need a leading space, as they follow the tag name directly.
    return QStringLiteral(
               "<note><grace%1/><pitch><step>%2</step><octave>%3</octave></pitch>%4</note>")
        .arg(graceAttributes, step)
        .arg(octave)
        .arg(extra);
}

QString direction(const QString &content, const QString &after)
{
    return QStringLiteral("<direction><direction-type>%1</direction-type>%2</direction>")
        .arg(content, after);
}

} // namespace orvel::test
