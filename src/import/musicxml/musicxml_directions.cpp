/*
 * Reads tempo, swing and playing instructions out of MusicXML directions into tempo records and
 * notices. elementStarted and elementEnded are fed the elements in document order and gather what
 * they find in the shared parser state; nothing inside a <direction> is settled until it ends.
 * Then a <sound> tempo goes before a metronome mark, and a metronome mark before a tempo written
 * in the words. The words are searched last for jumps, tempo terms, swing and singing styles.
 * Sounds and metronomes outside a direction take effect at once at the current position.
 */
#include "import/musicxml/musicxml_directions.h"

#include "base/checked_arithmetic.h"
#include "import/import_text.h"
#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"

#include <QRegularExpression>
#include <cmath>

namespace orvel {

namespace {

using State = MusicXMLParserState;

const QString kArrow = QStringLiteral(" \u21D2 ");

const QStringList &tempoWords()
{
    static const QStringList words = {"grave",       "largo",      "larghetto",  "lento",
                                      "adagio",      "adagietto",  "andante",    "andantino",
                                      "moderato",    "allegretto", "allegro",    "vivace",
                                      "vivacissimo", "presto",     "prestissimo"};
    return words;
}

struct RitWord {
    const char *word;
    // Below 1 the music slows down, above 1 it speeds up. Empty for words that return to an
    // earlier tempo.
    std::optional<double> factor;
};

const QList<RitWord> &ritWords()
{
    static const QList<RitWord> words = {{"ritardando", 0.8},
                                         {"ritard", 0.8},
                                         {"rit", 0.8},
                                         {"rallentando", 0.8},
                                         {"rall", 0.8},
                                         {"allargando", 0.8},
                                         {"slentando", 0.8},
                                         {"accelerando", 1.2},
                                         {"accel", 1.2},
                                         {"stringendo", 1.2},
                                         {"string", 1.2},
                                         {"a tempo", std::nullopt},
                                         {"tempo i", std::nullopt},
                                         {"tempo primo", std::nullopt}};
    return words;
}

// Unlike the tempo words, these are looked for anywhere in the text, which is lowercased before
// the comparison.
const QStringList &singingStyleWords()
{
    static const QStringList words = {
        "falsetto",     "whisper",  "spoken", "sprechstimme", "sprechgesang", "parlando", "裏声",
        "ファルセット", "ささやき", "囁き",   "ウィスパー",   "語り",         "セリフ",   "台詞"};
    return words;
}

// The text starts with the word and no letter follows it, so "rit." and
// "allegro ma non troppo" begin with rit and allegro, "ritenuto" not with rit.
bool beginsWithWord(const QString &text, const QString &word)
{
    if (!text.startsWith(word))
        return false;
    return text.size() == word.size() || !text.at(word.size()).isLetter();
}

// Each of the first four dots adds half of what the previous one added.
double dotted(double quarters, int64_t dots)
{
    // One quarter with two dots gives 1 + 0.5 + 0.25 = 1.75. No dots, or a negative count, leaves
    // the length as it is.
    double total = quarters;
    double add = quarters / 2;
    for (int64_t i = 0; i < std::min<int64_t>(dots, 4); ++i) {
        total += add;
        add /= 2;
    }
    return total;
}

int64_t tickAt(const State &s, int64_t posDiv)
{
    return s.tickForDiv(posDiv);
}

NoticeRec wholeSongDirectionRecord(const State &s, const ImportNoticeKind &kind, int64_t tick,
                          const QString &text)
{
    NoticeRec rec;
    rec.kind = kind;
    rec.part = s.pi;
    rec.rawTick = tick;
    rec.text = text;
    rec.wholeSong = true;
    return rec;
}

// A value in (0, 1000] passes; any other is reported, and only a finite
// value above 1000 survives (as 1000) so the tempo before stays in force.
std::optional<double> validatedTempo(State &s, std::optional<double> value, const QString &text,
                                     int64_t tick)
{
    if (value && std::isfinite(*value) && *value > 0 && *value <= 1000)
        return value;
    // ensurePart has to run before the record is built, because the record takes its part from
    // s.pi. A tempo of 1200 is reported and becomes 1000; 0, a negative, an infinite or an
    // unreadable one is reported and dropped.
    s.ensurePart();
    s.noticeRecs.append(wholeSongDirectionRecord(s, MusicXMLNoticeKinds::tempoOutOfRange(), tick, text));
    if (value && std::isfinite(*value) && *value > 1000)
        return 1000.0;
    return std::nullopt;
}

void recordTempo(State &s, int64_t tick, bool fromSound, double bpm)
{
    s.ensurePart();
    // Tempos that passed validatedTempo can still be below 1, for example 0.4, and are raised to 1
    // here.
    const double kept = (!std::isfinite(bpm) || bpm <= 0) ? 120.0 : std::clamp(bpm, 1.0, 1000.0);
    s.tempoRecs.append(TempoRec{tick, kept, s.pi, fromSound});
}

// The enclosing element: during a start the element itself is already on
// the stack, during an end it has been taken off.
bool parentIs(const State &s, bool atStart, MusicXMLElement name)
{
    const qsizetype n = s.elementStack.size();
    const qsizetype at = atStart ? n - 2 : n - 1;
    return at >= 0 && s.elementStack[at] == name;
}

void startSound(State &s, const ScoreTag &tag)
{
    const std::optional<QString> tempo = tag.attribute(QLatin1StringView("tempo"));
    if (!tempo)
        return;
    // A notice about a bad tempo points at the start of the direction, since its offset may not
    // have been read yet.
    const int64_t tick = tickAt(s, s.inDirection ? s.dirStartPosDiv : s.posDiv);
    const std::optional<double> bpm =
        validatedTempo(s, decimalNumber(*tempo), QStringLiteral("tempo=") + *tempo, tick);
    if (!bpm)
        return;
    // Inside a direction the tempo only waits: the offset and the other marks are weighed when the
    // direction ends. A second valid <sound> replaces the first, and an invalid one leaves it in
    // place.
    if (s.inDirection)
        s.dirSoundTempo = bpm;
    else
        recordTempo(s, tickAt(s, s.posDiv), true, *bpm);
}

void endMetronome(State &s)
{
    s.inMetronome = false;
    const int64_t tick = tickAt(s, s.inDirection ? s.dirStartPosDiv : s.posDiv);
    // A number per minute decides the tempo, even when two beat units were given. Without one, two
    // units are read as a metric modulation.
    if (s.metroPerMinute) {
        if (!std::isfinite(*s.metroPerMinute))
            return;
        const double unit =
            beatUnitQuarters(s.metroBeatUnit.value_or(QStringLiteral("quarter"))).value_or(1.0);
        // Converts to quarters per minute: a dotted quarter at 80 is 1.5 * 80 = 120. A missing or
        // unknown unit counts as a quarter.
        const double computed = dotted(unit, s.metroDots) * *s.metroPerMinute;
        const std::optional<double> bpm = validatedTempo(
            s, computed, QStringLiteral("\u2669=") + MusicXMLDirections::bpmText(computed), tick);
        if (!bpm)
            return;
        if (s.inDirection)
            s.dirMetronomeBPM = bpm;
        else
            recordTempo(s, tickAt(s, s.posDiv), false, *bpm);
        return;
    }
    if (s.metroUnitsSeen < 2)
        return;
    const std::optional<double> u1 =
        s.metroBeatUnit ? beatUnitQuarters(*s.metroBeatUnit) : std::nullopt;
    const std::optional<double> u2 =
        s.metroBeatUnit2 ? beatUnitQuarters(*s.metroBeatUnit2) : std::nullopt;
    if (!u1 || !u2)
        return;
    s.ensurePart();
    // The old tempo is the one recorded last for this part, or 120 if there is none. Other parts'
    // tempos are skipped, as all parts share the list.
    double from = 120.0;
    for (qsizetype i = s.tempoRecs.size() - 1; i >= 0; --i) {
        if (s.tempoRecs[i].part == s.pi) {
            from = s.tempoRecs[i].bpm;
            break;
        }
    }
    // ♩=♪ doubles the tempo, ♪=♩ halves it.
    double to = from * dotted(*u1, s.metroDots) / dotted(*u2, s.metroDots2);
    // With 120 before, a dotted quarter that equals a quarter gives 120 * 1.5 / 1 = 180. The
    // limits match those of recordTempo, so the notice built from this value names the tempo that
    // is recorded.
    to = (!std::isfinite(to) || to <= 0) ? 120.0 : std::clamp(to, 1.0, 1000.0);
    const QString label = MusicXMLDirections::beatUnitSymbol(*s.metroBeatUnit, s.metroDots) + u'=' +
                          MusicXMLDirections::beatUnitSymbol(*s.metroBeatUnit2, s.metroDots2);
    if (s.inDirection) {
        s.dirMetronomeBPM = to;
        // Kept so that finishDirectionWords can report the change and offer a fix from the old
        // tempo. Outside a direction the tempo is recorded without such a notice.
        s.dirMetricMod = State::MetricModulation{from, to, label};
    } else {
        recordTempo(s, tickAt(s, s.posDiv), false, to);
    }
}

void finishDirectionWords(State &s)
{
    // Notices and tempo marks stand at the start of the direction, even when a playback offset
    // moves the tempo itself.
    const int64_t tick = tickAt(s, s.dirStartPosDiv);
    s.ensurePart();
    const bool hasTempo = s.dirSoundTempo || s.dirMetronomeBPM;
    if (hasTempo)
        s.tempoMarkTicks[s.pi].append(tick);
    // A <sound> tempo overrides the modulation, so the computed value is not in force and is not
    // reported.
    if (s.dirMetricMod && !s.dirSoundTempo) {
        NoticeRec rec = wholeSongDirectionRecord(s, MusicXMLNoticeKinds::metricModulation(), tick,
                                        s.dirMetricMod->label + kArrow + QStringLiteral("\u2669=") +
                                            compactNumberText(s.dirMetricMod->to));
        rec.fixes = MusicXMLFixBuilders::metricModulation(tick, s.pi, s.dirMetricMod->from);
        s.noticeRecs.append(rec);
    }
    const QString words = s.dirWords.join(u' ').trimmed();
    const QString lower = words.toLower();
    const QString swing = QStringLiteral("swing");
    // Words that begin with swing are reported further down with their full text, so reporting
    // here as well would give two notices for one direction.
    if (s.dirSwing && !beginsWithWord(lower, swing))
        s.noticeRecs.append(wholeSongDirectionRecord(s, ImportNoticeKind::swing(), tick, swing));
    const bool tempoWord = std::any_of(tempoWords().cbegin(), tempoWords().cend(),
                                       [&](const QString &w) { return beginsWithWord(lower, w); });
    // A metronome text without a number, such as a word in <per-minute>, is reported as a tempo in
    // words. If the direction's own words begin with a tempo term, that term is reported instead.
    if (!hasTempo && s.dirMetronomeUnreadable && !tempoWord) {
        s.tempoMarkTicks[s.pi].append(tick);
        NoticeRec rec =
            wholeSongDirectionRecord(s, ImportNoticeKind::wordsOnlyTempo(), tick, *s.dirMetronomeUnreadable);
        rec.appendTempo = true;
        s.noticeRecs.append(rec);
    }
    if (words.isEmpty())
        return;

    // Both patterns are tied to the start of the text, so "D.S. al Coda" counts as dal segno and
    // not as to coda. The first dal segno text is kept, while a later to coda text replaces the
    // one before.
    static const QRegularExpression dalSegno(QStringLiteral(R"(^\s*(?:d\.?\s?s\b|dal\s+segno))"));
    static const QRegularExpression toCoda(QStringLiteral(R"(^\s*(?:to|al)\s+coda)"));
    if (!s.dsWordsTick && dalSegno.match(lower).hasMatch()) {
        s.dsWordsTick = tick;
        s.dsWordsPart = s.pi;
        s.dsWordsText = words;
    }
    if (toCoda.match(lower).hasMatch()) {
        s.toCodaWordsTick = tick;
        s.toCodaWordsPart = s.pi;
        s.toCodaWordsText = words;
    }
    // From here the text gives at most one notice: a tempo term goes before a gradual change, then
    // swing, then singing style. With a known tempo the first two are skipped, so "Allegro" beside
    // a metronome mark of 120 raises nothing.
    if (!hasTempo) {
        if (tempoWord) {
            s.tempoMarkTicks[s.pi].append(tick);
            NoticeRec rec = wholeSongDirectionRecord(s, ImportNoticeKind::wordsOnlyTempo(), tick, words);
            rec.appendTempo = true;
            s.noticeRecs.append(rec);
            return;
        }
        for (const RitWord &rit : ritWords()) {
            if (!beginsWithWord(lower, QString::fromUtf8(rit.word)))
                continue;
            s.tempoMarkTicks[s.pi].append(tick);
            NoticeRec rec = wholeSongDirectionRecord(s, ImportNoticeKind::ritAccel(), tick, words);
            rec.ritFactor = rit.factor;
            s.noticeRecs.append(rec);
            return;
        }
    }
    if (beginsWithWord(lower, swing)) {
        s.noticeRecs.append(wholeSongDirectionRecord(s, ImportNoticeKind::swing(), tick, words));
        return;
    }
    for (const QString &style : singingStyleWords()) {
        if (lower.contains(style)) {
            NoticeRec rec = wholeSongDirectionRecord(s, ImportNoticeKind::singingStyleWords(), tick, words);
            // A singing style does not concern the whole song, so the flag set by the helper is
            // taken back.
            rec.wholeSong = false;
            s.noticeRecs.append(rec);
            return;
        }
    }
}

void endDirection(State &s)
{
    s.inDirection = false;
    // A tempo in the words, such as "♩ = 96", counts only when neither <sound> nor <metronome>
    // gave one. It is stored as the metronome tempo, so finishDirectionWords then sees a known
    // tempo. Words without such a mark do not reach validatedTempo and raise no range notice.
    if (!s.dirSoundTempo && !s.dirMetronomeBPM) {
        const QString words = s.dirWords.join(u' ');
        if (const std::optional<double> value = MusicXMLDirections::tempoFromWords(words))
            s.dirMetronomeBPM = validatedTempo(s, value, words, tickAt(s, s.dirStartPosDiv));
    }
    if (!s.dirSoundTempo && !s.dirMetronomeBPM) {
        finishDirectionWords(s);
        return;
    }
    const bool fromSound = s.dirSoundTempo.has_value();
    const double bpm = fromSound ? *s.dirSoundTempo : *s.dirMetronomeBPM;
    int64_t position = s.dirStartPosDiv;
    // Only an offset meant for playback moves where the tempo takes effect.
    if (s.dirOffsetSound)
        position = std::clamp(saturatingAdd(position, roundedToInt64(s.dirOffsetDiv)),
                              State::kDivFloor, State::kDivCeiling);
    recordTempo(s, tickAt(s, position), fromSound, bpm);
    finishDirectionWords(s);
}

} // namespace

void MusicXMLDirections::elementStarted(State &s, const ScoreTag &tag)
{
    using E = MusicXMLElement;
    switch (tag.element()) {
    case E::Direction:
        // What the last direction left must be cleared here, or its tempo, offset and words would
        // carry over into this one.
        s.inDirection = true;
        s.dirStartPosDiv = s.posDiv;
        s.dirSoundTempo.reset();
        s.dirMetronomeBPM.reset();
        s.dirMetricMod.reset();
        s.dirMetronomeUnreadable.reset();
        s.dirOffsetDiv = 0;
        s.dirOffsetSound = false;
        s.dirWords.clear();
        s.dirSwing = false;
        break;
    case E::Metronome:
        s.inMetronome = true;
        s.metroBeatUnit.reset();
        s.metroPerMinute.reset();
        s.metroBeatUnit2.reset();
        s.metroDots = s.metroUnitsSeen = s.metroDots2 = 0;
        break;
    case E::BeatUnitDot:
        // The count rises when a <beat-unit> ends, so a dot belongs to the unit that closed last.
        // Dots before the first unit or after a third are ignored.
        if (s.inMetronome && s.metroUnitsSeen == 1)
            s.metroDots += 1;
        else if (s.inMetronome && s.metroUnitsSeen == 2)
            s.metroDots2 += 1;
        break;
    case E::Offset:
        // Only a direct child counts, because <sound> can hold an <offset> of its own. The
        // attribute is read here and the value when the element ends.
        if (s.inDirection && parentIs(s, true, E::Direction))
            s.dirOffsetSound =
                tag.attributeIs(QLatin1StringView("sound"), QLatin1StringView("yes"));
        break;
    case E::Sound:
        startSound(s, tag);
        break;
    case E::Swing:
        if (parentIs(s, true, E::Sound)) {
            s.inSoundSwing = true;
            // Swing is assumed until a <straight> inside it says otherwise.
            s.swingStraight = false;
        }
        break;
    case E::Straight:
        if (s.inSoundSwing)
            s.swingStraight = true;
        break;
    default:
        break;
    }
}

void MusicXMLDirections::elementEnded(State &s, MusicXMLElement element, const QString &text)
{
    using E = MusicXMLElement;
    switch (element) {
    case E::Words:
        if (s.inDirection && parentIs(s, false, E::DirectionType) && !text.isEmpty())
            s.dirWords.append(text);
        break;
    case E::BeatUnit:
        if (!s.inMetronome)
            return;
        // The first two units are kept; further ones only raise the count.
        s.metroUnitsSeen += 1;
        if (s.metroUnitsSeen == 1)
            s.metroBeatUnit = text;
        else if (s.metroUnitsSeen == 2)
            s.metroBeatUnit2 = text;
        break;
    case E::PerMinute:
        if (!s.inMetronome)
            return;
        // One number anywhere in the text is enough. Otherwise the text is remembered so that the
        // direction can report it.
        if (const std::optional<double> value = perMinuteValue(text))
            s.metroPerMinute = value;
        else if (!text.isEmpty())
            s.dirMetronomeUnreadable = text;
        break;
    case E::Offset: {
        if (!s.inDirection || !parentIs(s, false, E::Direction))
            return;
        const std::optional<double> value = decimalNumber(text);
        // Scaled from the divisions as written to the state's units: an offset of 2 with a scale
        // of 3 becomes 6. An unreadable value leaves the offset at 0, and the limits hold it in a
        // range that rounds to an integer without trouble.
        if (value && std::isfinite(*value))
            s.dirOffsetDiv = std::clamp(*value * static_cast<double>(s.unitScale), -1e9, 1e9);
        break;
    }
    case E::Swing:
        if (!s.inSoundSwing)
            return;
        s.inSoundSwing = false;
        if (s.swingStraight)
            return;
        // Inside a direction only a flag is set, since the words may name the swing too. Outside
        // there are no words to wait for, so it is reported now.
        if (s.inDirection) {
            s.dirSwing = true;
        } else {
            s.ensurePart();
            s.noticeRecs.append(wholeSongDirectionRecord(s, ImportNoticeKind::swing(), tickAt(s, s.posDiv),
                                                QStringLiteral("swing")));
        }
        break;
    case E::Metronome:
        endMetronome(s);
        break;
    case E::Direction:
        endDirection(s);
        break;
    default:
        break;
    }
}

std::optional<double> MusicXMLDirections::tempoFromWords(const QString &words)
{
    if (!words.contains(u'='))
        return std::nullopt;
    QString text = words;
    // A half or quarter note can be written as a notehead followed by a combining stem. Each pair
    // becomes its single character, because the pattern below expects one code point per note.
    text.replace(QString::fromUcs4(U"\U0001D158\U0001D165"), QString::fromUcs4(U"\U0001D15F"));
    text.replace(QString::fromUcs4(U"\U0001D157\U0001D165"), QString::fromUcs4(U"\U0001D15E"));
    static const QRegularExpression mark(
        QStringLiteral(
            R"(([\x{1D15D}-\x{1D161}\x{2669}\x{266A}\x{ECA2}-\x{ECAA}])\s*((?:[.\x{ECB7}\x{1D16D}]\s*)*)=\s*(?:(?:c|ca|circa)\.?\s*|~\s*|約\s*)?([0-9]+(?:[.,][0-9]+)?))"),
        QRegularExpression::CaseInsensitiveOption);
    // The first mark in the text counts. "♩. = ca. 80" gives one dot and 80, so 1.5 * 80 = 120,
    // and "♪=120" gives 60. A decimal comma is accepted as well, so "♩=92,5" gives 92.5.
    const QRegularExpressionMatch match = mark.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = match.captured(3).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Some of these symbols take two UTF-16 units, so the code point has to come from UCS-4. The
    // dots are counted that way below for the same reason.
    const char32_t symbol = match.captured(1).toUcs4().value(0);
    double factor = 1.0;
    switch (symbol) {
    case 0x1D15D:
    case 0xECA2:
        factor = 4;
        break;
    case 0x1D15E:
    case 0xECA3:
    case 0xECA4:
        factor = 2;
        break;
    case 0x1D160:
    case 0x266A:
    case 0xECA7:
    case 0xECA8:
        factor = 0.5;
        break;
    case 0x1D161:
    case 0xECA9:
    case 0xECAA:
        factor = 0.25;
        break;
    // The remaining symbols the pattern lets through are quarter notes and keep the factor 1.
    default:
        break;
    }
    QString dots = match.captured(2);
    dots.removeIf([](QChar c) { return c.isSpace(); });
    return number * dotted(factor, dots.toUcs4().size());
}

std::optional<double> MusicXMLDirections::perMinuteValue(const QString &text)
{
    // Takes the first number and ignores the rest: "c. 96" gives 96, "120-132" gives 120 and
    // "92,5" gives 92.5.
    static const QRegularExpression number(QStringLiteral(R"([0-9]+(?:[.,][0-9]+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0).replace(u',', u'.').toDouble();
}

QString MusicXMLDirections::bpmText(double bpm)
{
    if (std::isnan(bpm))
        return QStringLiteral("NaN");
    // The limits turn an infinite value into a finite one and keep the cast below within int64_t.
    const double value = std::clamp(bpm, -1e15, 1e15);
    // Close to a whole number the decimals go: 119.997 becomes "120", while 92.5 becomes "92.50".
    if (std::fabs(value - std::round(value)) < 0.005)
        return QString::number(static_cast<int64_t>(std::round(value)));
    return QString::asprintf("%.2f", value);
}

QString MusicXMLDirections::beatUnitSymbol(const QString &unit, int64_t dots)
{
    const QString name = unit.trimmed();
    QString symbol;
    if (name == u"whole")
        symbol = QString::fromUcs4(U"\U0001D15D");
    else if (name == u"half")
        symbol = QString::fromUcs4(U"\U0001D157\U0001D165");
    else if (name == u"quarter")
        symbol = QStringLiteral("\u2669");
    else if (name == u"eighth")
        symbol = QStringLiteral("\u266A");
    else if (name == u"16th")
        symbol = QString::fromUcs4(U"\U0001D158\U0001D165\U0001D16F");
    else
        symbol = name;
    // An unknown unit shows its trimmed name, so "32nd" with one dot gives "32nd.". At most four
    // dots are shown, as many as dotted counts.
    return symbol + QString(std::min<int64_t>(std::max<int64_t>(dots, 0), 4), u'.');
}

} // namespace orvel
