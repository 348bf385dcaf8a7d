#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace orvel {

class StudioButton;
class SynthesisLogDelegate;
class SynthesisLogList;
class SynthesisLogModel;

// The numbered, coloured log of a run. A click on a line copies it, as it
// was stored, to the clipboard and marks the row "コピー済" for 1.2 s;
// "Copy all" copies every line joined by line feeds. When lines are added
// the list scrolls to the last one, but a panel shown on a long log starts
// at its first line.
class SynthesisLogPanel : public QWidget {
    Q_OBJECT

  public:
    // Runs `action` once, `delay` later, on the main thread.
    using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()>)>;

    static constexpr std::chrono::milliseconds kCopiedBadgeTime{1200};

    explicit SynthesisLogPanel(SynthesisLogModel &model, QWidget *parent = nullptr,
                               Scheduler schedule = {});

    SynthesisLogList *list() const { return m_list; }
    StudioButton *copyAllButton() const { return m_copyAll; }
    SynthesisLogDelegate *delegate() const { return m_delegate; }
    std::optional<int> hoveredRow() const;
    std::optional<int> copiedRow() const;

    void copyRow(int row);
    void copyAll();

  private:
    void setHoveredRow(std::optional<int> row);
    void linesAdded();
    void linesReplaced();
    void rowsChanged(qsizetype before);
    void scrollToLast();

    SynthesisLogModel &m_model;
    Scheduler m_schedule;
    SynthesisLogList *m_list;
    SynthesisLogDelegate *m_delegate;
    StudioButton *m_copyAll;
    qsizetype m_rows = 0;
};

} // namespace orvel
