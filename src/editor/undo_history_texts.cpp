/*
 * Builds the wording, symbols, colours and list height for showing undo history from stored
 * labels. The label's beginning alone tells pitch-curve entries from the rest, and texts are
 * looked up in the current interface language on each call.
 */
#include "editor/undo_history_texts.h"

#include "base/app_language.h"

#include <algorithm>

namespace orvel {

namespace {

const QString kPitchCurvePrefix = QStringLiteral("F0 / ");

} // namespace

int UndoHistoryTexts::listHeight(qsizetype labelCount)
{
    const qsizetype count = std::max<qsizetype>(labelCount, 0);
    // Ten or more entries return here, before the cast to `int`, so a huge count cannot overflow.
    // Nine give 9 * 32 + 60 = 348, still under the limit; none give 60.
    if (count >= (kMaxListHeight - kChromeHeight) / kRowHeight + 1)
        return kMaxListHeight;
    return std::min<int>(static_cast<int>(count) * kRowHeight + kChromeHeight, kMaxListHeight);
}

QString UndoHistoryTexts::menuItemText(int position, const QString &label)
{
    return QString::number(position) + QLatin1Char(' ')
           + AppLanguage::shared().localized(QStringLiteral("個前まで戻す：")) + label;
}

QString UndoHistoryTexts::emptyMenuText()
{
    return AppLanguage::shared().localized(QStringLiteral("履歴なし"));
}

bool UndoHistoryTexts::isPitchCurveEntry(const QString &label)
{
    return label.startsWith(QStringLiteral("F0"));
}

QString UndoHistoryTexts::entrySymbol(const QString &label)
{
    return isPitchCurveEntry(label) ? QStringLiteral("waveform.path.ecg") : QStringLiteral("pencil.tip");
}

StudioColor UndoHistoryTexts::entrySymbolColor(const QString &label)
{
    return isPitchCurveEntry(label) ? StudioColor::StudioWarning : StudioColor::StudioAccent;
}

QString UndoHistoryTexts::entryText(const QString &label)
{
    const AppLanguage &language = AppLanguage::shared();
    // The full prefix is required here, whereas `isPitchCurveEntry` accepts a bare "F0"; such a
    // label gets the pitch symbol but is looked up whole.
    if (label.startsWith(kPitchCurvePrefix))
        return kPitchCurvePrefix + language.localized(label.mid(kPitchCurvePrefix.size()));
    return language.localized(label);
}

QString UndoHistoryTexts::countText(qsizetype labelCount)
{
    return QString::number(labelCount) + QLatin1Char(' ') + AppLanguage::shared().localized(QStringLiteral("件"));
}

} // namespace orvel
