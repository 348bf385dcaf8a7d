/*
 * Reduces the groups collected for one time signature to a single numerator and denominator at the
 * part's current position. readGroup() judges each group by itself, then finish() joins the usable
 * ones, stores the result in the parser state and decides whether a notice is due. The groups must
 * be complete and the position must be that of the signature when finish() is called, since the
 * tick is taken from it.
 */
#include "import/musicxml/time_signature_reader.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "model/ticks.h"
#include "model/time_signature_event.h"

#include <QTextBoundaryFinder>

namespace orvel {

namespace {

// What one group yields. The fields are independent: a group can be flagged and still be kept in
// clamped form, or be left out without a flag when its beats are empty.
struct GroupReading {
    std::optional<std::pair<int64_t, int64_t>> kept;
    bool flagged = false;
    bool composite = false;
};

GroupReading readGroup(const MusicXMLParserState::TimeGroup &group)
{
    GroupReading reading;
    QList<int64_t> numbers;
    bool pieceNotInteger = false;
    for (const QString &piece : group.beats.split(u'+', Qt::SkipEmptyParts)) {
        if (const auto value = integerValue(piece.trimmed()))
            numbers.append(*value);
        else
            pieceNotInteger = true;
    }
    int64_t sum = 0;
    bool outOfRange = false;
    for (const int64_t n : numbers) {
        outOfRange = outOfRange || n < 0 || n > 64;
        // Negative pieces raise the flag but add nothing. The sum saturates, so very long or large
        // beats cannot overflow it.
        if (n >= 0)
            sum = std::min<int64_t>(saturatingAdd(sum, n), tickCeiling);
    }
    reading.flagged = outOfRange || sum > 64 || pieceNotInteger;
    reading.composite = numbers.size() > 1;

    const std::optional<int64_t> d = integerValue(group.type.trimmed());
    if (!d) {
        reading.flagged = true;
        return reading;
    }
    // A positive but invalid denominator is still kept, capped at 32, if there are beats to go
    // with it; zero or less drops the group.
    if (!TimeSignatureEvent::isValidDenominator(*d)) {
        reading.flagged = true;
        if (numbers.isEmpty() || *d < 1)
            return reading;
    } else if (numbers.isEmpty()) {
        return reading;
    }
    reading.kept =
        std::pair<int64_t, int64_t>(std::min<int64_t>(sum, 64), std::min<int64_t>(*d, 32));
    return reading;
}

QString shortened(const QString &text)
{
    const QString trimmed = text.trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    QList<qsizetype> ends;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        ends.append(at);
    // Counts graphemes, so a cut never splits a combined character. "3+2+2+3" has seven and stays
    // whole; "3+2+2+3+2" keeps six and becomes "3+2+2+" with an ellipsis.
    if (ends.size() <= 7)
        return trimmed;
    return trimmed.left(ends[5]) + QChar(0x2026);
}

} // namespace

void TimeSignatureReader::finish(MusicXMLParserState &state)
{
    state.ensurePart();
    if (state.timeGroups.isEmpty())
        return;
    bool composite = state.timeGroups.size() > 1;
    bool flagged = false;
    QList<std::pair<int64_t, int64_t>> kept;
    for (const auto &group : state.timeGroups) {
        const GroupReading reading = readGroup(group);
        flagged = flagged || reading.flagged;
        composite = composite || reading.composite;
        if (reading.kept)
            kept.append(*reading.kept);
    }
    // With no usable group the part's metre stays as it was, and no notice is recorded.
    if (kept.isEmpty())
        return;

    auto [n, d] = kept.last();
    // Groups are summed over the largest denominator when the others divide it: 3/8 and 2/4 give 3
    // + 2 * 2 = 7 over 8. Otherwise the last usable group stands alone.
    if (kept.size() >= 2) {
        int64_t m = 0;
        for (const auto &pair : kept)
            m = std::max(m, pair.second);
        const bool divides = std::all_of(kept.cbegin(), kept.cend(), [m](const auto &p) {
            return p.second > 0 && m % p.second == 0;
        });
        if (divides) {
            int64_t total = 0;
            for (const auto &pair : kept)
                total = std::min<int64_t>(saturatingAdd(total, pair.first * (m / pair.second)),
                                          tickCeiling);
            n = total;
            d = m;
        }
    }

    const int64_t tick = state.tickForDiv(state.posDiv);
    const TimeSignatureEvent sane =
        TimeSignatureEvent{tick, std::max<int64_t>(n, 1), d}.sanitized();
    state.tsRecs.append(TSRec{tick, sane.numerator, sane.denominator, state.pi});
    // Compared before the new values are stored below. Restating the same metre leaves the anchor
    // where it was.
    if (sane.numerator != state.partTSNumerator || sane.denominator != state.partTSDenominator)
        state.partTSAnchor = tick;
    state.partTSNumerator = sane.numerator;
    state.partTSDenominator = sane.denominator;

    QStringList groups;
    for (const auto &group : state.timeGroups)
        groups.append(shortened(group.beats) + u'/' + shortened(group.type));
    const QString place = groups.join(u'+') + QStringLiteral(" \u21D2 ") +
                          QString::number(sane.numerator) + u'/' +
                          QString::number(sane.denominator);

    NoticeRec rec;
    rec.part = state.pi;
    rec.rawTick = tick;
    rec.text = place;
    rec.wholeSong = true;
    // Tests the joined numerator from before sanitizing, because groups that pass singly can still
    // add up to too much: 40/4 and 40/4 make 80. An unflagged plain signature needs no notice.
    if (n <= 64 && !flagged) {
        if (!composite)
            return;
        rec.kind = ImportNoticeKind::additiveMeter();
    } else {
        rec.kind = ImportNoticeKind::meterClamped();
        rec.fixes = MusicXMLFixBuilders::meterClamped(tick, state.pi);
    }
    state.noticeRecs.append(rec);
}

} // namespace orvel
