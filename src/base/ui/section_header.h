#pragma once

#include <QWidget>

namespace orvel {

class StudioLabel;
class SymbolLabel;

// A section's title with a symbol: the symbol at base 13, the title (shown
// as given) at base 12 in bold capitals with 0.8 points of letter spacing,
// both in tertiary text.
class SectionHeader : public QWidget {
    Q_OBJECT

  public:
    SectionHeader(const QString &title, const QString &icon, QWidget *parent = nullptr);

    StudioLabel *titleLabel() const { return m_label; }

  private:
    SymbolLabel *m_symbol;
    StudioLabel *m_label;
};

} // namespace orvel
