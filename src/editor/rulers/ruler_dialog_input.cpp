/*
 * Converts between the values in force and what the ruler's questions show and return. Each field
 * reader takes the typed text, the text first shown and the value in force: unchanged or
 * unreadable text gives back the value in force, and other input is clamped to the range. The key
 * list ties a position in the question to a count of fifths, and its labels are looked up in the
 * interface language when asked for.
 */
#include "editor/rulers/ruler_dialog_input.h"

#include "base/app_language.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel::RulerDialogInput {

namespace {

std::optional<double> readNumber(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (decimal.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok)
            return value;
        // Out of double range: the sign decides which end it is held to.
        return text.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    // Spelled-out infinities count as numbers too, in upper or lower case, so tempoFromField holds
    // them to 400 or 20 like any other value out of range.
    const QString lower = text.toLower();
    if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == u"-inf" || lower == u"-infinity")
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

} // namespace

QString tempoFieldText(double bpm)
{
    // A tempo that is not finite has no usable decimal text, so 120 stands in for it in the field;
    // the stored value is still kept if the field is left alone.
    if (!std::isfinite(bpm))
        return QStringLiteral("120");
    return QString::number(bpm, 'g', 15);
}

double tempoFromField(const QString &text, const QString &shownText, double bpmInForce)
{
    // This comes before parsing because the shown text may be rounded to 15 digits and the stored
    // tempo may lie outside the limits. An untouched 450 stays 450, while typing 500 over it gives
    // 400.
    if (text == shownText)
        return bpmInForce;
    const std::optional<double> typed = readNumber(text);
    if (!typed || std::isnan(*typed))
        return bpmInForce;
    return std::clamp(*typed, kMinTempo, kMaxTempo);
}

int64_t numeratorFromField(const QString &text, const QString &shownText, int64_t inForce)
{
    if (text == shownText)
        return inForce;
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
    if (!whole.match(text).hasMatch())
        return inForce;
    bool ok = false;
    const qlonglong typed = text.toLongLong(&ok);
    // A number of twenty nines thus gives 32, and the same with a minus sign gives 1.
    if (!ok) // beyond 64 bits: held like any other large number
        return text.startsWith(u'-') ? 1 : kMaxNumerator;
    return std::clamp<int64_t>(typed, 1, kMaxNumerator);
}

const QList<int64_t> &denominators()
{
    static const QList<int64_t> list{1, 2, 4, 8, 16, 32};
    return list;
}

const QList<KeyEntry> &keyEntries()
{
    // The order matters: an entry's position is its fifths plus 7, so C major sits at index 7, and
    // the key signature question answers with such a position.
    static const QList<KeyEntry> list{
        {-7, "C♭ メジャー / A♭ マイナー (♭×7)"},
        {-6, "G♭ メジャー / E♭ マイナー (♭×6)"},
        {-5, "D♭ メジャー / B♭ マイナー (♭×5)"},
        {-4, "A♭ メジャー / F  マイナー (♭×4)"},
        {-3, "E♭ メジャー / C  マイナー (♭×3)"},
        {-2, "B♭ メジャー / G  マイナー (♭×2)"},
        {-1, "F  メジャー / D  マイナー (♭×1)"},
        {0, "C  メジャー / A  マイナー"},
        {1, "G  メジャー / E  マイナー (♯×1)"},
        {2, "D  メジャー / B  マイナー (♯×2)"},
        {3, "A  メジャー / F♯ マイナー (♯×3)"},
        {4, "E  メジャー / C♯ マイナー (♯×4)"},
        {5, "B  メジャー / G♯ マイナー (♯×5)"},
        {6, "F♯ メジャー / D♯ マイナー (♯×6)"},
        {7, "C♯ メジャー / A♯ マイナー (♯×7)"},
    };
    return list;
}

std::optional<qsizetype> keyEntryIndex(int64_t fifths)
{
    const QList<KeyEntry> &entries = keyEntries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].fifths == fifths)
            return i;
    }
    return std::nullopt;
}

QString keyEntryTitle(const KeyEntry &entry)
{
    return AppLanguage::shared().localized(QString::fromUtf8(entry.key));
}

} // namespace orvel::RulerDialogInput
