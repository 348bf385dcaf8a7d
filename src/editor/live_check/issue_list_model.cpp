/*
 * Presents the model's live issues through two layers: m_issues holds the whole list, and
 * m_summary.filtered holds the positions in it that the filter keeps, one per row. New issues go
 * through rebuild() and a new filter through setFilter(); both reset the rows, record which old
 * row each new one stands for, and raise the revision. Changes that touch only the facts about the
 * song go through followFacts() and leave the rows alone. Each of these paths ends in
 * summaryChanged when something was renewed.
 */
#include "editor/live_check/issue_list_model.h"

#include "editor/live_check/issue_rows_before.h"
#include "editor/piano_roll_view_model.h"
#include "model/song_import_notices.h"

#include <utility>

namespace orvel {

IssueListModel::IssueListModel(PianoRollViewModel &viewModel, QObject *parent)
    : QAbstractListModel(parent), m_viewModel(viewModel)
{
    using Property = PianoRollViewModel::Property;
    connect(&viewModel, &PianoRollViewModel::propertyChanged, this, [this](Property property) {
        switch (property) {
        case Property::liveIssues:
            rebuild();
            break;
        case Property::liveValidationRan:
        case Property::newSongUnchecked:
        case Property::document:
            followFacts();
            break;
        default:
            break;
        }
    });
    // No view can be attached yet, so the list is taken without a model reset, and m_rowsBefore
    // stays empty until the first rebuild or filter change.
    m_issues = viewModel.liveIssues();
    refreshSummary();
}

int IssueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_summary.filtered.size());
}

QVariant IssueListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ValidationIssue &issue = issueAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return issue.message;
    case IssueIDRole:
        return issue.id;
    case SeverityRole:
        return static_cast<int>(issue.severity);
    case CategoryRole:
        return ValidationIssue::rawValue(issue.category);
    default:
        return {};
    }
}

QHash<int, QByteArray> IssueListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IssueIDRole, "issueID");
    names.insert(SeverityRole, "severity");
    names.insert(CategoryRole, "category");
    return names;
}

void IssueListModel::setFilter(IssuesFilter filter)
{
    if (filter == m_filter)
        return;
    beginResetModel();
    m_filter = filter;
    // The exchange hands back the old positions while storing the new ones, as the pairing needs
    // both. The issues are the same, so rows are paired by position and no texts are compared.
    QList<qsizetype> before = std::exchange(m_summary.filtered, IssuesSummary::filteredPositions(m_issues, m_filter));
    m_rowsBefore = IssueRowsBefore::refiltered(m_issues.size(), before, m_summary.filtered);
    ++m_rowsRevision;
    endResetModel();
    Q_EMIT summaryChanged();
}

int IssueListModel::rowBefore(int row) const
{
    // Out-of-range rows give -1, as does each row before the first rebuild, when the vector is
    // empty.
    return row >= 0 && row < static_cast<int>(m_rowsBefore.size()) ? m_rowsBefore[static_cast<size_t>(row)] : -1;
}

const ValidationIssue &IssueListModel::issueAt(int row) const
{
    // The row is first turned into a position: with filtered positions 0, 2, 5, row 1 is issue 2.
    return m_issues.at(m_summary.filtered.at(row));
}

IssueListModel::Facts IssueListModel::currentFacts() const
{
    return {m_viewModel.openSongChecked(), m_viewModel.document().allNoteTracksMuted(),
            isBlankNewProject(m_viewModel.document())};
}

void IssueListModel::summarise(const Facts &facts)
{
    m_facts = facts;
    // Reads m_issues and m_filter as they stand, so both must be up to date before the call.
    m_summary = IssuesSummary::make({&m_issues, facts.checked, facts.allMuted, facts.blankNewProject, m_filter});
}

void IssueListModel::rebuild()
{
    beginResetModel();
    // The old issues and old positions must both be saved before summarise() overwrites the
    // positions; a position means something only together with the list it points into.
    const QList<ValidationIssue> before = std::exchange(m_issues, m_viewModel.liveIssues());
    const QList<qsizetype> beforeRows = m_summary.filtered;
    summarise(currentFacts());
    // A check landing has paired its issues with those it was compared
    // with, off the window's thread.
    if (const std::vector<int> *positions = m_viewModel.liveIssuePositionsIn(before))
        m_rowsBefore = IssueRowsBefore::rows(*positions, before.size(), beforeRows, m_summary.filtered);
    else
        m_rowsBefore = IssueRowsBefore::match(before, beforeRows, m_issues, m_summary.filtered);
    // Raised before the reset ends, so whoever reacts to the reset or to summaryChanged already
    // sees the new revision and pairing.
    ++m_rowsRevision;
    endResetModel();
    Q_EMIT summaryChanged();
}

void IssueListModel::refreshSummary()
{
    // The issues and the filter are unchanged, so the rows come out the same;
    // only the status can differ.
    summarise(currentFacts());
    Q_EMIT summaryChanged();
}

void IssueListModel::followFacts()
{
    // Every edit writes the song; the summary, a pass over every issue,
    // is made again only when what it says about the song can differ.
    const Facts facts = currentFacts();
    if (facts == m_facts)
        return;
    summarise(facts);
    Q_EMIT summaryChanged();
}

} // namespace orvel
