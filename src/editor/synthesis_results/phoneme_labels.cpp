/*
 * Chooses which phonemes get a label and where, in one pass over the rows. The start time gives a
 * label its x and the middle gives its row; the box is then tested against the last one kept on
 * the same line, so the earlier row in the list wins.
 */
#include "editor/synthesis_results/phoneme_labels.h"

#include <QHash>

#include <cmath>

namespace orvel {

namespace {

// Turns startNS and endNS into seconds: 2,500,000 units are 0.25 s.
constexpr double kUnitsPerSecond = 10'000'000.0;
constexpr double kLabelRise = 12.0;
constexpr double kBoxHeight = 11.0;
constexpr double kBoxInset = 2.0;
constexpr double kBoxPadding = 4.0;
constexpr double kMinimumGap = 1.0;

} // namespace

bool isLabelledPhoneme(const QString &symbol)
{
    return symbol != QLatin1String("sil") && symbol != QLatin1String("br") && symbol != QLatin1String("cl");
}

bool isVowelPhoneme(const QString &symbol)
{
    static const QStringList vowels = {QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("u"),
                                       QStringLiteral("e"), QStringLiteral("o"), QStringLiteral("A"),
                                       QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("E"),
                                       QStringLiteral("O"), QStringLiteral("N")};
    return vowels.contains(symbol);
}

QList<PhonemeLabel> placePhonemeLabels(const QList<Phoneme> &rows, const PhonemeLabelContext &context)
{
    QList<PhonemeLabel> labels;
    // Calling an empty std::function throws, so all three callbacks are checked before the loop.
    if (!context.rowTop || !context.textWidth || !context.axis.xAtSeconds)
        return labels;
    QHash<int64_t, double> lineRightEdge;
    for (const Phoneme &row : rows) {
        if (!isLabelledPhoneme(row.symbol))
            continue;
        const double start = static_cast<double>(row.startNS) / kUnitsPerSecond;
        const double middle = (start + static_cast<double>(row.endNS) / kUnitsPerSecond) / 2.0;
        const double x = context.axis.xAtNeutrinoSeconds(start);
        if (!std::isfinite(x))
            continue;
        // The row is chosen by the phoneme's middle, so one that starts a little before its note
        // can still sit on it.
        const std::optional<double> top = context.rowTop(middle - context.axis.neutrinoOffsetSec, middle);
        if (!top || !std::isfinite(*top))
            continue;
        PhonemeLabel label;
        label.x = x;
        label.labelY = *top - kLabelRise;
        label.text = row.displayLabel();
        label.vowel = isVowelPhoneme(row.symbol);
        label.box = QRectF(x + kBoxInset, label.labelY, context.textWidth(label.text) + kBoxPadding, kBoxHeight);
        const int64_t line = static_cast<int64_t>(std::trunc(label.labelY));
        const auto previous = lineRightEdge.constFind(line);
        // After a right edge of 50 the next box must start at 51 or later, which means x of at
        // least 49. A label left out does not move the edge.
        if (previous != lineRightEdge.cend() && *previous + kMinimumGap > label.box.left())
            continue;
        lineRightEdge.insert(line, label.box.right());
        labels.append(label);
    }
    return labels;
}

} // namespace orvel
