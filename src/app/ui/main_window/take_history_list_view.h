#pragma once

#include "app/take.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace orvel {

class AppState;
class StudioButton;
class StudioLabel;

// The list of recent takes, newest first, that the take-history pill opens:
// a header with the count and a clear button, then one row per take.
class TakeHistoryListView : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize kSize{360, 320};

    TakeHistoryListView(AppState &state, std::function<void(const Take &)> onSelect,
                        QWidget *parent = nullptr);

    // "1 / 10": the number of takes and the most the list keeps.
    static QString countText(int takes);
    // One take's duration, "12.3s", and note count, "12音符".
    static QString durationText(double seconds);
    static QString noteCountText(int64_t notes);
    // The local time of day the take was made, "HH:mm:ss".
    static QString timeText(const QDateTime &createdAt);

    StudioButton *clearButton() const { return m_clear; }
    QList<QAbstractButton *> rows() const;

  private:
    void rebuild();

    AppState &m_state;
    std::function<void(const Take &)> m_onSelect;
    StudioLabel *m_count;
    StudioButton *m_clear;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rows;
};

// One take in the list; the whole row is the click target.
class TakeHistoryRow : public QAbstractButton {
    Q_OBJECT

  public:
    TakeHistoryRow(const Take &take, int position, QWidget *parent = nullptr);
    const Take &take() const { return m_take; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Take m_take;
};

// The round number badge of a row: green for the newest take.
class TakeBadge : public QWidget {
    Q_OBJECT

  public:
    TakeBadge(int number, bool newest, QWidget *parent = nullptr);
    bool isNewest() const { return m_newest; }
    QSize sizeHint() const override { return {22, 22}; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int m_number;
    bool m_newest;
};

} // namespace orvel
