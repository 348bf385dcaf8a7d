#pragma once

#include "validation/ambiguous_pattern.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace orvel {

class CleanupPolicyStore;
class StudioButton;

// The settings' "自動で直す時の決まり" card: the clean-up patterns the user
// had handled automatically, each with a button that puts it back to
// asking every time, and one button for all. It follows the store.
class CleanupPolicyCard : public QWidget {
    Q_OBJECT

  public:
    explicit CleanupPolicyCard(CleanupPolicyStore &store, QWidget *parent = nullptr);

    // The listed patterns, in the order shown.
    QList<AmbiguousPattern> shownPatterns() const { return m_shown; }
    StudioButton *resetAllButton() const { return m_resetAll; }
    // The row's "確認に戻す" button.
    StudioButton *resetButton(AmbiguousPattern pattern) const;
    // The row's icon name and the handling label's text, as shown.
    QString rowSymbol(AmbiguousPattern pattern) const;
    bool showsEmptyState() const { return m_shown.isEmpty(); }

    // "すべて確認に戻す".
    void resetAll();

  private:
    void rebuild();

    CleanupPolicyStore &m_store;
    StudioButton *m_resetAll;
    QVBoxLayout *m_rules;
    QList<AmbiguousPattern> m_shown;
    QList<StudioButton *> m_rowButtons;
    QStringList m_rowSymbols;
};

} // namespace orvel
