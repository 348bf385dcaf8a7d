#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QSettings;
class QVBoxLayout;

namespace orvel {

class AppState;
class EditorKeyFilter;
class EditorTransportStrip;
class MIDIPreviewPlayer;
class PianoRollView;
class PianoRollViewModel;
class PianoRollViewUpkeep;
class AddTrackButton;

// One track's row of the arrangement: its header card in the track column,
// its lane beside it and, on demand, its voice list, over the gap of
// kRowSpacing below it. The view keeps one per track id, so an edit of the
// notes rebuilds none.
class PianoRollTrackRow : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;
    // The track's place in the song (it moves when tracks are reordered).
    virtual void setTrackIndex(int index) = 0;
    // The shown width of the track column.
    virtual void setColumnWidth(double width) = 0;
    // The song changed (notes, names, voices, the current track).
    virtual void songChanged() {}
};

// The main window's editing area: the transport strip over the track
// arrangement (a ruler row, the scrolling list of tracks with a button that
// adds one, and a scroll-bar row). While it is shown it keeps the editing
// model in step with the preview player, re-checks the song and hosts the
// editor's key filter. The piano roll itself opens in the floating panel.
class PianoRollView : public QWidget {
    Q_OBJECT

  public:
    // What the arrangement's own views are; each has a plain stand-in.
    struct Parts {
        std::function<PianoRollTrackRow *(PianoRollView &view, const QUuid &trackID)> makeRow;
        std::function<QWidget *(PianoRollView &view)> makeRuler;
        std::function<QWidget *(PianoRollView &view)> makeScrollBar;
    };
    // Set before the view is built; the arrangement's views land here.
    static Parts &parts();

    static constexpr int kRulerHeight = 24;
    static constexpr int kScrollBarHeight = 16;
    static constexpr int kLaneHeight = 84;
    static constexpr int kRowSpacing = 6;
    static constexpr int kSplitterGap = 5;

    explicit PianoRollView(AppState &app, QWidget *parent = nullptr);
    ~PianoRollView() override;

    AppState &appState() const { return m_app; }
    PianoRollViewModel &viewModel() const;
    MIDIPreviewPlayer &player() const;

    EditorTransportStrip *transportStrip() const { return m_strip; }
    EditorKeyFilter *keyFilter() const { return m_keyFilter; }
    PianoRollViewUpkeep *upkeep() const { return m_upkeep; }
    AddTrackButton *addTrackButton() const { return m_addTrack; }
    QScrollArea *trackList() const { return m_list; }

    // The shown width of the track column, and the stored wish.
    double columnWidth() const { return m_columnWidth; }
    double storedColumnWidth() const;
    PianoRollTrackRow *row(const QUuid &trackID) const { return m_rows.value(trackID); }
    QList<QUuid> rowOrder() const { return m_order; }

    // Brings the piano-roll panel forward for a track; by default the
    // application's panel controller.
    std::function<void(AppState &)> showPanel;

    // What a row asks of the view.
    void openRoll(int trackIndex);
    void toggleVoice(const QUuid &trackID);
    void voicePicked();
    void beginSplitterDrag();
    void dragSplitter(double distance);
    void addTrack();
    void seek(int64_t tick);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void syncRows();
    void relayoutColumn();
    void installKeyFilter();
    void removeKeyFilter();

    AppState &m_app;
    std::shared_ptr<QSettings> m_defaults;
    EditorTransportStrip *m_strip = nullptr;
    QWidget *m_arrangement = nullptr;
    QWidget *m_rulerFiller = nullptr;
    QWidget *m_ruler = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_addTrackRow = nullptr;
    AddTrackButton *m_addTrack = nullptr;
    QWidget *m_scrollFiller = nullptr;
    QWidget *m_scrollBar = nullptr;
    QHash<QUuid, PianoRollTrackRow *> m_rows;
    QList<QUuid> m_order;
    double m_columnWidth = 300;
    std::optional<double> m_splitDragStart;
    EditorKeyFilter *m_keyFilter = nullptr;
    PianoRollViewUpkeep *m_upkeep = nullptr;
};

} // namespace orvel
