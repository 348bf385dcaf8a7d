/*
 * Walks the text line by line, gathers the keys under the open header, and acts on a section only
 * when the next header or the end of the text closes it. A note section becomes a raw note, and
 * its length moves a running tick that places later tempo changes, so sections have to be read in
 * file order. The setting section gives the opening tempo and the project name. Repaired lengths
 * and pitches travel in the raw note along with the text they came from, while tempo repairs go
 * straight to the document.
 */
#include "import/ust/ust_section_reader.h"

#include "base/checked_arithmetic.h"
#include "base/read_watch.h"
#include "import/import_limit.h"
#include "import/import_text.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source_value_text.h"
#include "import/ust/utau_lyric_rules.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Longer than any note a person writes (2,000 bars of 4/4); such a length
// is a broken value, and one bar stands in for it.
constexpr double kLongestLength = 3'840'000;
constexpr int64_t kOneBar = 1'920;
constexpr int64_t kDefaultPitch = 60;
constexpr double kDefaultTempo = 120;

bool isLineEnd(QChar c)
{
    // Besides CR and LF these are Unicode's next line, line separator and paragraph separator. CR
    // LF matches twice here, and read() joins the pair.
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// "#" and one or more numeric characters (any script's digits): a note.
bool isNoteSectionName(QStringView name)
{
    if (name.size() < 2 || name.at(0) != u'#')
        return false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        char32_t scalar = name[i].unicode();
        // A digit outside the basic plane takes two QChars, so the pair is joined into one scalar
        // and its second half skipped.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        if (!QChar::isNumber(scalar))
            return false;
    }
    return true;
}

void addTempoPlace(MusicDocument &document, int64_t tick, const QString &text)
{
    addImportNotice(document, SharedImportNoticeKinds::utauTempoReplaced(), std::nullopt,
                    std::nullopt, tick, text, 1, {});
}

// The default of zero ticks also stands for a length that is absent, unreadable, zero or negative.
struct Length {
    int64_t ticks = 0;
    bool tooLong = false;
};

Length lengthOf(const UTAUFields &fields)
{
    const QString *found = fields.find(QStringLiteral("Length"));
    const auto value = found ? parseImportedNumber(*found) : std::nullopt;
    if (!value || *value <= 0)
        return {};
    // The limit itself is still a valid length: 3,840,000 is kept, while 3,840,001 becomes 1,920
    // and is marked as too long.
    if (*value > kLongestLength)
        return {kOneBar, true};
    // Rounds to whole ticks, so 479.6 gives 480 and 0.4 gives 0.
    return {std::max<int64_t>(0, clampToInt(std::round(*value), -tickCeiling, tickCeiling)), false};
}

QString lengthShown(const UTAUFields &fields)
{
    static const QString absent = QStringLiteral("Length ?");
    const QString *found = fields.find(QStringLiteral("Length"));
    return found ? QStringLiteral("Length=") + shortenedText(*found) : absent;
}

// Sets the pitch, and sets pitchShown whenever that pitch differs from what the file says: 60 is
// used silently, 60.4 becomes 60 and 130 becomes 127, both with a text.
void readPitch(const UTAUFields &fields, USTParser::RawNote &raw)
{
    static const QString fallback = placeValueJoiner() + QString::number(kDefaultPitch);
    static const QString absent = QStringLiteral("NoteNum ?") + fallback;
    const QString *found = fields.find(QStringLiteral("NoteNum"));
    if (!found) {
        raw.noteNum = kDefaultPitch;
        raw.pitchShown = absent;
        return;
    }
    const QString shown = QStringLiteral("NoteNum=") + shortenedText(*found);
    const auto value = parseImportedNumber(*found);
    if (!value) {
        raw.noteNum = kDefaultPitch;
        raw.pitchShown = shown + fallback;
        return;
    }
    const double rounded = std::round(*value);
    // The test for a finite value comes before the cast, since converting an infinite or NaN
    // double to an integer is undefined in C++. Such values become 0, as negative ones do.
    raw.noteNum = (!std::isfinite(rounded) || rounded < 0) ? 0
                  : rounded >= 127                         ? 127
                                                           : int64_t(rounded);
    // Compares with the value before rounding, so that a fraction rounded away counts as a repair
    // too.
    if (double(raw.noteNum) != *value)
        raw.pitchShown = shown + placeValueJoiner() + QString::number(raw.noteNum);
}

} // namespace

void applyUTAUTempo(const QString &value, int64_t tick, MusicDocument &document,
                    QList<TempoEvent> &tempos)
{
    // A tempo after the last tick a note can start at changes nothing sung;
    // held at the ceiling, later ones replace it like any two on one tick.
    tick = clampTick(tick);
    const QString shown = QStringLiteral("Tempo=") + shortenedText(value);
    const auto number = parseImportedNumber(value);
    double bpm = kDefaultTempo;
    if (!number || *number <= 0) {
        // With a tempo already in force the list stays as it is and only the notice is added.
        // Without one, the default of 120 goes on to the code below and becomes the first entry.
        if (!tempos.isEmpty()) {
            addTempoPlace(document, tick,
                          shown + placeValueJoiner() + compactNumberText(tempos.last().bpm));
            return;
        }
        addTempoPlace(document, tick, shown + placeValueJoiner() + compactNumberText(bpm));
    } else {
        // A finite tempo is held between 1 and 1000, so 0.5 becomes 1 and 5000 becomes 1000; a
        // value that is not finite becomes 120.
        bpm = std::isfinite(*number) ? std::clamp(*number, 1.0, 1000.0) : kDefaultTempo;
        if (bpm != *number)
            addTempoPlace(document, tick, shown + placeValueJoiner() + compactNumberText(bpm));
    }

    if (!tempos.isEmpty() && tempos.last().tick == tick) {
        // Replacing the last tempo can make it equal to the one before it, and then it is dropped:
        // with 120 at tick 0 and 150 at 480, a new 120 at 480 leaves only the entry at 0.
        tempos.last().bpm = bpm;
        if (tempos.size() >= 2 && tempos.at(tempos.size() - 2).bpm == bpm)
            tempos.removeLast();
    } else if (tempos.isEmpty() || tempos.last().bpm != bpm) {
        tempos.append({tick, bpm});
    }
}

USTSectionReader::USTSectionReader(MusicDocument &document, const QString &name)
    : m_document(document)
{
    m_sections.projectName = name;
}

USTSections USTSectionReader::read(QStringView text)
{
    qsizetype start = 0;
    while (start <= text.size() && m_sections.sungSections <= ImportLimit::maxNotes) {
        ReadWatch::checkpoint(start, text.size());
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        readLine(text.sliced(start, end - start));
        // Steps over the LF of a CR LF pair, which would otherwise be read as an extra empty line.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    // The last section has no header after it to close it, so it is closed here.
    finishSection();
    // The sections are moved out, so a reader serves one call.
    return std::move(m_sections);
}

void USTSectionReader::readLine(QStringView rawLine)
{
    const QStringView line = trimmedOfSpaces(rawLine);
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
        // The keys gathered so far belong to the old header, so that section is finished before
        // the name changes.
        finishSection();
        // The name is a view into the text given to read(), which must stay alive until reading
        // ends.
        m_sectionName = line.sliced(1, line.size() - 2);
        m_keepsFields = *m_sectionName == u"#SETTING" || isNoteSectionName(*m_sectionName);
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Sections that are not read (#VERSION, #TRACKEND, the lines before the
    // first header, ...) need not keep their keys.
    if (equals < 0 || !m_keepsFields)
        return;
    // The split is at the first equals sign, so a value may hold more of them. The value keeps its
    // leading spaces; trailing ones went when the line was trimmed.
    m_fields.insert(trimmedOfSpaces(line.first(equals)).toString(),
                    line.sliced(equals + 1).toString());
}

void USTSectionReader::finishSection()
{
    if (m_sectionName == u"#SETTING") {
        if (const QString *tempo = m_fields.find(QStringLiteral("Tempo")))
            applyUTAUTempo(*tempo, 0, m_document, m_sections.tempos);
        const QString project = trimmedOfSpaces(m_fields.value(QStringLiteral("ProjectName")));
        if (!project.isEmpty())
            m_sections.projectName = project;
    } else if (m_sectionName && isNoteSectionName(*m_sectionName)) {
        readNoteSection();
    }
    // Without this the next section would inherit keys it does not set itself.
    m_fields.clear();
}

void USTSectionReader::readNoteSection()
{
    USTParser::RawNote raw;
    const Length length = lengthOf(m_fields);
    raw.length = length.ticks;
    raw.lengthTooLong = length.tooLong;
    // Applied before m_tick moves on, so the tempo takes effect where this note starts, not where
    // it ends.
    if (const QString *tempo = m_fields.find(QStringLiteral("Tempo")))
        applyUTAUTempo(*tempo, m_tick, m_document, m_sections.tempos);
    readPitch(m_fields, raw);
    raw.lyric = m_fields.value(QStringLiteral("Lyric"));
    raw.lengthShown = lengthShown(m_fields);
    raw.fields = m_fields;
    // Rests advance the tick as well, as they take up time. The sum stops at the integer's limit
    // instead of overflowing.
    m_tick = saturatingAdd(m_tick, raw.length);
    // A rest is kept in the list below but does not count towards the note limit.
    if (!isUTAURest(raw.lyric))
        ++m_sections.sungSections;
    m_sections.rawNotes.append(std::move(raw));
}

} // namespace orvel
