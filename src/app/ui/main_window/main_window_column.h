#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace orvel {

class AppState;
class QuickSynthOverlay;
class TakeHistoryButton;

// The round button that opens and closes the mini player.
class MiniPlayerToggle : public QAbstractButton {
    Q_OBJECT

  public:
    explicit MiniPlayerToggle(QWidget *parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // The help text: what a press does now.
    QString helpText() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    bool m_open = false;
};

// The mini player in the editor's bottom-right corner: the take-history pill
// and the synthesis overlay above the toggle button. Shown while a synthesis
// runs, a take is loaded, or there are takes to choose from.
class MiniPlayerCluster : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSlideMs = 180;

    MiniPlayerCluster(AppState &state, QWidget *parent = nullptr);

    // Whether the overlay has something to show: a run or a take.
    static bool showsTake(const AppState &state);

    QuickSynthOverlay *overlay() const { return m_overlay; }
    TakeHistoryButton *takeHistoryButton() const { return m_takes; }
    MiniPlayerToggle *toggle() const { return m_toggle; }
    QWidget *openStack() const { return m_stack; }

    // Re-reads the state; returns whether the cluster is to be shown.
    bool refresh();

  Q_SIGNALS:
    void sizeChanged();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void slide(bool open);

    AppState &m_state;
    QWidget *m_stack;
    TakeHistoryButton *m_takes;
    QuickSynthOverlay *m_overlay;
    MiniPlayerToggle *m_toggle;
    QVariantAnimation *m_slide;
    bool m_shownOpen = false;
};

// A main window's content: the editor filling it and, over its corner, the
// mini player. While the home panel is up the column takes no clicks and is
// hidden from accessibility, though it is still drawn.
class MainWindowColumn : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kClusterPadding = 16;

    // `editor` fills the column; the column owns it.
    MainWindowColumn(AppState &state, QWidget *editor, QWidget *parent = nullptr);
    ~MainWindowColumn() override;

    QWidget *editor() const { return m_editor; }
    MiniPlayerCluster *cluster() const { return m_cluster; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void refresh();
    void placeCluster();

    AppState &m_state;
    QWidget *m_editor;
    MiniPlayerCluster *m_cluster;
};

} // namespace orvel
