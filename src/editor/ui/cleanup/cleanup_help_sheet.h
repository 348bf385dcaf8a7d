#pragma once

#include <QDialog>
#include <QList>

#include <functional>

namespace orvel {

class StudioButton;
class StudioLabel;
class StudioSymbolButton;

// What each fix of the automatic clean-up does, item by item, with an
// example where one helps; read-only. Shown over the editor panel, which
// hides it again from `onClose` (the close button, Escape, "閉じる", Return).
class CleanupHelpSheet : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 600;

    struct ItemLabels {
        StudioLabel *title = nullptr;
        StudioLabel *detail = nullptr;
        StudioLabel *example = nullptr; // null for an item without one
        QWidget *exampleRow = nullptr;
    };

    explicit CleanupHelpSheet(std::function<void()> onClose, QWidget *parent = nullptr);

    const QList<ItemLabels> &items() const { return m_items; }
    const QList<StudioLabel *> &sectionTitles() const { return m_sectionTitles; }
    StudioSymbolButton *headerCloseButton() const { return m_headerClose; }
    StudioButton *closeButton() const { return m_close; }

    // Escape and the dialog's own dismissal.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    void closeSheet();

    std::function<void()> m_onClose;
    QList<ItemLabels> m_items;
    QList<StudioLabel *> m_sectionTitles;
    StudioSymbolButton *m_headerClose = nullptr;
    StudioButton *m_close = nullptr;
};

} // namespace orvel
