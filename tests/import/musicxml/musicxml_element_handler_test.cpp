#include "../musicxml_fixture.h"
#include "import/musicxml/musicxml_parser.h"
#include "import/musicxml/score_survey.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

enum class Holder { title, partName, lyric };

// A one-note score whose title, part name or lyric is the given element
// text (written into the XML as it stands); with `throughGeneralReader` a
// comment holding markup leaves the score to the general XML reader.
QByteArray scoreHolding(Holder holder, const QString &text, bool throughGeneralReader)
{
    const QString comment = throughGeneralReader ? QStringLiteral("<!-- <note> -->") : QString();
    const QString sung = holder == Holder::lyric ? lyric(text) : lyric(QStringLiteral("あ"));
    const QString partName = holder == Holder::partName ? text : QStringLiteral("Soprano");
    QString score = scoreWith(measure(divisions(1) + comment + note("C", 4, 1, sung)), partName);
    const QString title = holder == Holder::title ? text : QStringLiteral("Song");
    score.replace(QStringLiteral("<part-list>"),
                  QStringLiteral("<work><work-title>%1</work-title></work><part-list>").arg(title));
    return score.toUtf8();
}

// What the song shows of the texts: its title, and per track its name and
// lyrics; then the import notices.
QString shown(const MusicDocument &song)
{
    QStringList out{QStringLiteral("title=") + song.title};
    for (const MusicTrack &track : song.tracks) {
        QStringList lyrics;
        for (const NoteEvent &n : track.notes)
            lyrics.append(n.lyric);
        out.append(QStringLiteral("track=%1 lyrics=[%2]").arg(track.name, lyrics.join(u',')));
    }
    out += noticeSummary(song);
    return out.join(u' ');
}

// A byte-order mark (U+FEFF) is dropped where a text's conversion begins:
// a text of nothing else, written or referenced, alone or before a space,
// reads as the empty text reads, through either reader.
TEST(MusicXMLElementHandlerTest, TextOfAByteOrderMarkAloneReadsAsAnEmptyText)
{
    const struct {
        const char *name;
        Holder holder;
    } holders[] = {{"work_title", Holder::title},
                   {"part_name", Holder::partName},
                   {"lyric_text", Holder::lyric}};
    const struct {
        const char *name;
        QString text;
    } texts[] = {{"mark", QStringLiteral("\uFEFF")},
                 {"mark_as_reference", QStringLiteral("&#xFEFF;")},
                 {"mark_and_space", QStringLiteral("\uFEFF ")},
                 {"reference_and_space", QStringLiteral("&#xFEFF; ")}};
    for (const bool general : {false, true}) {
        for (const auto &h : holders) {
            const QByteArray empty = scoreHolding(h.holder, QString(), general);
            ASSERT_EQ(ScoreSurvey::read(empty).has_value(), !general);
            MusicXMLParser emptyParser;
            const MusicXMLImportResult expected =
                emptyParser.parse(empty, QStringLiteral("song.musicxml"));
            ASSERT_TRUE(expected.ok());
            for (const auto &t : texts) {
                SCOPED_TRACE(std::string(general ? "general reader " : "streaming reader ") +
                             h.name + " " + t.name);
                MusicXMLParser parser;
                const MusicXMLImportResult result = parser.parse(
                    scoreHolding(h.holder, t.text, general), QStringLiteral("song.musicxml"));
                ASSERT_TRUE(result.ok());
                EXPECT_EQ(shown(*result.document).toStdString(),
                          shown(*expected.document).toStdString());
            }
        }
    }
}

} // namespace
} // namespace orvel::test
