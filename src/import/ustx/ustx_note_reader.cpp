/*
 * Converts the notes and curves of one part into NoteEvents and import findings. For each item,
 * readNotes reads position and duration, hands unusable notes to dropNote, repairs pitch and
 * lyric, builds the event, records what was changed, and lets addUSTXNoteFindings add the rest.
 * Positions are summed with the part's position in source ticks by offsetPosition and only then
 * scaled by ticks, which also holds them between 0 and tickCeiling. readCurves creates no events
 * and only reports curves that are in use.
 */
#include "import/ustx/ustx_note_reader.h"

#include "base/checked_arithmetic.h"
#include "base/read_watch.h"
#include "base/unicode_text.h"
#include "import/import_text.h"
#include "import/source_value_text.h"
#include "import/strict_numbers.h"
#include "import/ust/utau_lyric_rules.h"
#include "import/ustx/ustx_note_findings.h"
#include "lyrics/lyric_analysis.h"
#include "model/imported_lyric.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel {

namespace {

// UST and USTX lengths beyond this are damaged; such a note gets one bar.
constexpr int64_t kLongestLength = 3'840'000;
constexpr int64_t kReplacementLength = 1'920;

const QString &textOrEmpty(const std::optional<QString> &text)
{
    // The result refers to the argument or to this static, so a caller passing a temporary must
    // use or copy it within the same statement, as readNotes does.
    static const QString empty;
    return text ? *text : empty;
}

QString withDetail(const QString &lyric, const QString &detail)
{
    return lyric + QStringLiteral("（") + detail + QStringLiteral("）");
}

void dropNote(const USTXNode &item, const QString &lyric, int64_t partPosition, double scale,
              const std::optional<int64_t> &position, ImportFindings &findings)
{
    const QString trimmed = UnicodeText::trimmedOfWhitespace(lyric);
    // A note without a lyric or a breath note sings nothing: nothing is lost.
    if (trimmed.isEmpty() || isBreathLyric(trimmed))
        return;
    QString detail;
    // Names the field that made the note unusable, position before duration. Without a readable
    // position the dropped note is placed at the start of its part.
    if (!position) {
        const std::optional<QString> text = item.stringForKey(QStringLiteral("position"));
        detail = text ? USTXNoteReader::labeledSourceText(*text, QStringLiteral("position: "))
                      : QStringLiteral("position ?");
    } else {
        const std::optional<QString> text = item.stringForKey(QStringLiteral("duration"));
        detail = text ? USTXNoteReader::labeledSourceText(*text, QStringLiteral("duration: "))
                      : QStringLiteral("duration ?");
    }
    const int64_t start = USTXNoteReader::offsetPosition(partPosition, position.value_or(0));
    findings.dropped.append({USTXNoteReader::ticks(start, scale), withDetail(trimmed, detail)});
}

struct PitchReading {
    int64_t pitch = 60;
    std::optional<QString> repair; // "tone: 60.4 ⇒ 60"
};

// Gives a pitch for any input, and a repair text exactly when that pitch is not the number in the
// source. A tone of 60 passes without one; 60.4, or a missing or unreadable tone, gives 60 with
// one.
PitchReading readPitch(const USTXNode &item)
{
    const std::optional<QString> text = item.stringForKey(QStringLiteral("tone"));
    const std::optional<double> tone = item.doubleForKey(QStringLiteral("tone"));
    if (!tone) {
        const QString source =
            text ? USTXNoteReader::labeledSourceText(*text, QStringLiteral("tone: "))
                 : QStringLiteral("tone ?");
        return {60, source + placeValueJoiner() + QStringLiteral("60")};
    }
    const int64_t pitch = clampTo127(std::round(*tone));
    if (double(pitch) == *tone)
        return {pitch, std::nullopt};
    return {pitch, QStringLiteral("tone: ") + shortenedText(textOrEmpty(text)) +
                       placeValueJoiner() + QString::number(pitch)};
}

struct LyricReading {
    QString lyric;
    bool hasHint = false;
    bool hyphen = false;
    bool suffix = false;
};

// The phonetic hint is split off first, and only a lyric without one goes through utauLyricBody
// and suffix stripping, so hasHint and suffix are never both set. The hyphen test runs on either
// result, so hasHint and hyphen can be.
LyricReading readLyric(const QString &source)
{
    LyricReading reading;
    const auto hint = splitPhoneticHint(source);
    reading.hasHint = hint.has_value();
    reading.lyric = hint ? hint->first : utauLyricBody(source);
    if (UnicodeText::trimmedOfWhitespace(reading.lyric) == u"-") {
        reading.lyric = QStringLiteral("ー");
        reading.hyphen = true;
    }
    if (!hint) {
        if (const std::optional<QString> stripped = utauSuffixStripped(reading.lyric)) {
            reading.lyric = *stripped;
            reading.suffix = true;
        }
    }
    return reading;
}

} // namespace

int64_t USTXNoteReader::ticks(int64_t sourceTick, double scale)
{
    const double scaled = std::round(double(sourceTick) * scale);
    // The bounds are tested before the cast because converting a double outside the int64_t range
    // is undefined. At scale 0.5, 481 gives 240.5 and rounds to 241.
    if (!std::isfinite(scaled) || scaled <= 0)
        return 0;
    if (scaled >= double(tickCeiling))
        return tickCeiling;
    return int64_t(scaled);
}

QString USTXNoteReader::labeledSourceText(const QString &text, const QString &prefix)
{
    return prefix + shortenedText(text);
}

int64_t USTXNoteReader::offsetPosition(int64_t partPosition, int64_t offset)
{
    if (const std::optional<int64_t> sum = checkedAdd(partPosition, offset))
        return *sum;
    // A sum can pass the top only with a positive offset and the bottom only with a negative one,
    // so the offset's sign tells which end to return.
    return offset > 0 ? tickCeiling : 0;
}

void USTXNoteReader::readNotes(const USTXNode &part, int64_t partPosition, double scale,
                               const USTXExpressionDefaults &expressionDefaults,
                               QList<NoteEvent> &notes, ImportFindings &findings)
{
    const std::optional<USTXNode> list = part.child(QStringLiteral("notes"));
    if (!list)
        return;
    for (const USTXNode &item : list->items()) {
        ReadWatch::checkpoint();
        const QString sourceLyric = textOrEmpty(item.stringForKey(QStringLiteral("lyric")));
        const std::optional<int64_t> position = item.intForKey(QStringLiteral("position"));
        const std::optional<int64_t> duration = item.intForKey(QStringLiteral("duration"));
        // A negative position is accepted, since ticks later holds the start at 0 or above. A
        // duration below 1 is not repaired but drops the note.
        if (!position || !duration || *duration < 1) {
            dropNote(item, sourceLyric, partPosition, scale, position, findings);
            continue;
        }

        const PitchReading pitch = readPitch(item);
        const LyricReading lyric = readLyric(sourceLyric);

        // Keeps a short note from losing its length: duration 1 at scale 0.25 rounds to 0 and
        // becomes 1.
        int64_t length = std::max<int64_t>(1, ticks(*duration, scale));
        // The limit is tested on the scaled length, while the finding below quotes the duration as
        // written.
        const bool tooLong = length > kLongestLength;
        if (tooLong)
            length = kReplacementLength;
        const int64_t tick = ticks(offsetPosition(partPosition, *position), scale);

        // Built before its findings are recorded, because they refer to the note by its id.
        const NoteEvent note(tick, length, pitch.pitch, 100, lyric.lyric);
        const QString trimmedSource = UnicodeText::trimmedOfWhitespace(sourceLyric);
        if (lyric.hasHint) {
            // Whether the lyric is readable without its hint picks the list; both lists keep the
            // source lyric, hint included.
            if (LyricAnalysis::lyricReadability(lyric.lyric) == LyricReadability::readable())
                findings.hint.append({note.id, note.tick, sourceLyric});
            else
                findings.hintNoKana.append({note.id, note.tick, sourceLyric});
        }
        if (lyric.hyphen)
            findings.hyphen.append({note.id, note.tick});
        if (lyric.suffix)
            findings.suffix.append({note.id, note.tick, sourceLyric});
        if (pitch.repair)
            findings.pitchFix.append(
                {note.id, note.tick, withDetail(trimmedSource, *pitch.repair)});
        if (tooLong) {
            const QString durationText =
                shortenedText(textOrEmpty(item.stringForKey(QStringLiteral("duration"))));
            findings.tooLong.append(
                {note.id, note.tick,
                 withDetail(trimmedSource, QStringLiteral("duration: ") + durationText)});
        }
        addUSTXNoteFindings(findings, item, note, expressionDefaults);
        notes.append(note);
    }
}

void USTXNoteReader::readCurves(const USTXNode &part, int64_t partPosition, double scale,
                                const USTXExpressionDefaults &expressionDefaults,
                                ImportFindings &findings)
{
    const std::optional<USTXNode> list = part.child(QStringLiteral("curves"));
    if (!list)
        return;
    for (const USTXNode &curve : list->items()) {
        const QString abbreviation = textOrEmpty(curve.stringForKey(QStringLiteral("abbr")));
        const std::optional<USTXNode> xsNode = curve.child(QStringLiteral("xs"));
        const std::optional<USTXNode> ysNode = curve.child(QStringLiteral("ys"));
        const QList<double> xs = xsNode ? numbers(xsNode->items()) : QList<double>{};
        const QList<double> ys = ysNode ? numbers(ysNode->items()) : QList<double>{};
        const double neutral = expressionDefaults.value(abbreviation, 0.0);
        // A curve that stays at its default is not reported; otherwise the first value away from
        // it gives the place. With neutral 0, ys 0, 0, 5 and xs 0, 240, 480, the index is 2 and
        // the finding lies 480 source ticks into the part.
        const auto used =
            std::find_if(ys.cbegin(), ys.cend(), [&](double y) { return y != neutral; });
        if (used == ys.cend())
            continue;
        const qsizetype index = used - ys.cbegin();
        // With fewer xs than ys the curve is placed at the part's start instead of reading past
        // the list.
        const double x = index < xs.size() ? xs[index] : 0.0;
        const int64_t offset = clampToInt(x, -tickCeiling, tickCeiling);
        findings.addCurve(curveName(abbreviation),
                          ticks(offsetPosition(partPosition, offset), scale));
    }
}

QList<double> USTXNoteReader::numbers(const QList<USTXNode> &items)
{
    QList<double> out;
    out.reserve(items.size());
    for (const USTXNode &item : items) {
        if (item.kind() != USTXNode::Kind::scalar)
            continue;
        if (const std::optional<double> value = strictNumber(item.text()))
            out.append(*value);
    }
    return out;
}

QString USTXNoteReader::curveName(const QString &abbreviation)
{
    if (abbreviation == u"pitd")
        return QStringLiteral("ピッチ曲線");
    if (abbreviation == u"dyn")
        return QStringLiteral("音量の曲線");
    // Every other abbreviation, an empty one included, ends up here.
    return QStringLiteral("声質");
}

std::optional<double> USTXNoteReader::strictNumber(const std::optional<QString> &text)
{
    // The empty test must come before front and back, which need at least one character.
    // Whitespace at either end rejects the text, so 5 after a space is no number here.
    if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        return std::nullopt;
    return strictDouble(text);
}

} // namespace orvel
