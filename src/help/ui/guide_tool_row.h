#pragma once

#include <QWidget>

namespace orvel {

class SymbolLabel;

// One line of the tools section's list: the tool's symbol, 18 points at the
// standard text size, centred in a column that stays 28 points wide at every
// size, beside its name, key cap and detail.
class GuideToolRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSymbolColumn = 28;
    static constexpr double kSymbolSize = 18;
    static constexpr int kSpacing = 10;

    GuideToolRow(const QString &icon, const QString &name, const QString &key,
                 const QString &detail, QWidget *parent = nullptr);

    SymbolLabel *symbol() const { return m_symbol; }

  private:
    SymbolLabel *m_symbol;
};

} // namespace orvel
