#pragma once

#include "model/conversion_log_entry.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListView;
class QVBoxLayout;

namespace orvel {

class CleanupDecisionCard;
class CleanupEntryListModel;
class CleanupSheetState;
class FilledPanel;
class ScrollMoreBelow;
class StudioLabel;

// The report of a finished clean-up run: done, how many fixes in how many
// items, the warning when nothing is left to sing, the counts per item, the
// list of changes (a press jumps to the change in the piano roll), and the
// places left for the user.
class CleanupReportView : public QWidget {
    Q_OBJECT

  public:
    using Jump = std::function<void(const ConversionLogEntry &entry)>;

    static constexpr double kEntriesListLimit = 220;

    CleanupReportView(CleanupSheetState &state, Jump jump, QWidget *parent = nullptr);

    StudioLabel *totalValue() const { return m_totalValue; }
    StudioLabel *itemsValue() const { return m_itemsValue; }
    // Null when the report says so.
    QWidget *zeroSungWarning() const { return m_zeroSung; }
    StudioLabel *nothingChangedLabel() const { return m_nothingChanged; }
    StudioLabel *noAmbiguityLabel() const { return m_noAmbiguity; }
    const QList<StudioLabel *> &countLabels() const { return m_countLabels; }
    QListView *entryList() const { return m_entryList; }
    CleanupEntryListModel *entryModel() const { return m_entryModel; }
    QList<CleanupDecisionCard *> decisionCards() const;
    StudioLabel *decisionsHeading() const { return m_decisionsHeading; }

    // Fits the list's height to its rows within the limit, ending at a row.
    void fitEntryList();

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void addChanges(QVBoxLayout *column);
    void rebuildDecisions();
    void refreshAvailability();
    void retranslate();

    CleanupSheetState &m_state;
    Jump m_jump;
    StudioLabel *m_totalValue = nullptr;
    StudioLabel *m_itemsValue = nullptr;
    QWidget *m_zeroSung = nullptr;
    StudioLabel *m_nothingChanged = nullptr;
    StudioLabel *m_noAmbiguity = nullptr;
    QList<StudioLabel *> m_countLabels;
    QStringList m_countKeys;
    QListView *m_entryList = nullptr;
    CleanupEntryListModel *m_entryModel = nullptr;
    ScrollMoreBelow *m_entryArea = nullptr;
    QWidget *m_decisions = nullptr;
    StudioLabel *m_decisionsHeading = nullptr;
};

} // namespace orvel
