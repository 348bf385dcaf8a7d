#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

namespace orvel {

class StudioLabel;
class StudioSymbolButton;
class SymbolLabel;

// The piano roll's reference card: every keyboard and mouse shortcut by
// group, in a fixed 560 × 620 sheet whose list scrolls. It only displays;
// the close button (also Escape) calls onClose.
class KeyboardShortcutSheet : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 620;

    struct Item {
        QString label;
        QString key;
    };
    struct Group {
        QString title;
        QList<Item> items;
    };
    // The table, built on first use in the interface language of that
    // moment and kept for the life of the process.
    static const QList<Group> &groups();
    // A table in the interface language of now.
    static QList<Group> makeGroups();

    explicit KeyboardShortcutSheet(std::function<void()> onClose, QWidget *parent = nullptr);

    SymbolLabel *headerSymbol() const { return m_symbol; }
    StudioLabel *titleLabel() const { return m_title; }
    StudioSymbolButton *closeButton() const { return m_close; }
    // The labels of the rows and their key badges, in table order.
    const QList<StudioLabel *> &rowLabels() const { return m_rowLabels; }
    const QList<StudioLabel *> &keyBadges() const { return m_badges; }

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    QWidget *makeHeader();
    QWidget *makeList();

    std::function<void()> m_onClose;
    SymbolLabel *m_symbol = nullptr;
    StudioLabel *m_title = nullptr;
    StudioSymbolButton *m_close = nullptr;
    QList<StudioLabel *> m_rowLabels;
    QList<StudioLabel *> m_badges;
};

} // namespace orvel
