#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace orvel {

// A popover section's title: its symbol and its title (looked up) side by
// side in the accent colour, bold, on a line of their own that keeps them at
// its left.
QWidget *popoverSectionLabel(const QString &symbol, const QString &titleKey, int points = 13,
                             QFont::Weight weight = QFont::Bold);

} // namespace orvel
