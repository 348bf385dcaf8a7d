#pragma once

#include "model/validation_issue.h"
#include "validation/issues_window/issues_filter.h"
#include "validation/issues_window/issues_summary.h"

#include <QAbstractListModel>
#include <QList>

#include <cstdint>
#include <vector>

namespace orvel {

class PianoRollViewModel;

// The live issues of the open song that the severity filter keeps, one row
// each in the model's order, with the summary the issues tab shows. It
// follows the editing model: new live issues or a new filter rebuild the
// rows; a check of the song landing, or an edit that mutes or unmutes every
// track or empties a new song, only renews the summary.
class IssueListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IssueIDRole = Qt::UserRole + 1, SeverityRole, CategoryRole };

    explicit IssueListModel(PianoRollViewModel &viewModel, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IssuesFilter filter() const { return m_filter; }
    void setFilter(IssuesFilter filter);

    // The issue of a row; the row must be in range.
    const ValidationIssue &issueAt(int row) const;
    // Every live issue as the rows were last built from.
    const QList<ValidationIssue> &issues() const { return m_issues; }
    const IssuesSummary &summary() const { return m_summary; }

    // Counts the times the rows were built anew (a new list of issues or a
    // new filter).
    uint64_t rowsRevision() const { return m_rowsRevision; }
    // The row before the rows were last built anew that showed alike
    // (IssueRowsBefore), or -1: what a view measured for it holds for `row`.
    int rowBefore(int row) const;

    // Renews the summary from the model's state (its texts follow the
    // interface language).
    void refreshSummary();

Q_SIGNALS:
    // The summary was renewed (after every rebuild too).
    void summaryChanged();

private:
    // What the summary reads from the model besides the issues.
    struct Facts
    {
        bool checked = false;
        bool allMuted = false;
        bool blankNewProject = false;
        friend bool operator==(const Facts &, const Facts &) = default;
    };
    Facts currentFacts() const;
    // Keeps `facts` and makes the summary of the issues kept under them.
    void summarise(const Facts &facts);
    void rebuild();
    void followFacts();

    PianoRollViewModel &m_viewModel;
    IssuesFilter m_filter = IssuesFilter::all;
    Facts m_facts;
    // A copy shares the model's list, and keeps the rows valid however the
    // model's own list changes before the next rebuild.
    QList<ValidationIssue> m_issues;
    IssuesSummary m_summary;
    uint64_t m_rowsRevision = 0;
    std::vector<int> m_rowsBefore;
};

} // namespace orvel
