/*
 * Builds the transport bar's loop length label and its undo and redo tooltips from plain values,
 * looking the wording up in the current language.
 */
#include "editor/transport/transport_bar_texts.h"

#include "base/app_language.h"

#include <cmath>

namespace orvel {

QString TransportBarTexts::loopLengthText(double bars, double seconds)
{
    // A length within 0.05 of a whole number is shown without decimals: 3.96 gives 4 bars, where
    // one decimal would print 4.0, while 3.9 keeps its decimal.
    const double whole = std::round(bars);
    QString barPart;
    if (std::fabs(whole - bars) >= 0.05)
        barPart = localizedFormat("%.1f小節", bars);
    else if (whole == 1) // its own row: "1 bar", not "1 bars"
        barPart = AppLanguage::shared().localized(QStringLiteral("1小節"));
    else
        barPart = localizedFormat("%d小節", static_cast<long long>(whole));
    return barPart + localizedFormat(" / %.1f秒", seconds);
}

QString TransportBarTexts::undoTooltip(bool canUndo)
{
    // The tooltip explains why the button is disabled instead of offering the history.
    return canUndo ? AppLanguage::shared().localized(QStringLiteral("元に戻す (Ctrl+Z)　長押し/右クリックで履歴"))
                   : AppLanguage::shared().localized(QStringLiteral("元に戻す (Ctrl+Z)：まだ戻せる操作がありません"));
}

QString TransportBarTexts::redoTooltip(bool canRedo)
{
    return canRedo ? AppLanguage::shared().localized(QStringLiteral("やり直す (Ctrl+Shift+Z)　長押し/右クリックで履歴"))
                   : AppLanguage::shared().localized(QStringLiteral("やり直す (Ctrl+Shift+Z)：元に戻した後に使えます"));
}

} // namespace orvel
