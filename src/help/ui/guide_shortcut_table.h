#pragma once

#include "help/guide_shortcut.h"

#include <QList>
#include <QWidget>

namespace orvel {

class GuideShortcutRow;
class StudioLabel;

// The keyboard-shortcut table of the guide: for each group of the order, its
// title and then its rows in table order, every title and row one entry of a
// column as far apart as the section's blocks. A group without rows shows
// nothing, not even its title. The keys column is as wide as the widest keys
// text at the current text size, and never narrower than 90 points.
class GuideShortcutTable : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTitlePaddingAbove = 6;

    explicit GuideShortcutTable(const QList<GuideShortcut> &shortcuts = guideShortcuts(),
                                const QStringList &groupOrder = guideShortcutGroupOrder(),
                                double spacing = 10, QWidget *parent = nullptr);

    QList<StudioLabel *> groupTitles() const { return m_titles; }
    QList<GuideShortcutRow *> rows() const { return m_rows; }
    int keysWidth() const { return m_keysWidth; }

  private:
    void fitKeysColumn();

    QList<StudioLabel *> m_titles;
    QList<GuideShortcutRow *> m_rows;
    int m_keysWidth = 0;
};

} // namespace orvel
