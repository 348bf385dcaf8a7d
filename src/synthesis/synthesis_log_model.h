#pragma once

#include "synthesis/log_line_kind.h"

#include <QAbstractListModel>
#include <QStringList>

namespace orvel {

// The lines of the last synthesis run as a list: one row per line, as it
// was stored (standard-error lines keep their "[STDERR] " prefix). The
// owner hands it the whole log on every change; lines added at the end
// become inserted rows, so a view keeps its place and state, and any other
// change (a new run's log, a cleared log) resets the list.
class SynthesisLogModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // the line's number, from 1
        KindRole,                      // its LogLineKind, as an int
    };

    explicit SynthesisLogModel(QObject *parent = nullptr);

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

  private:
    QStringList m_lines;
};

} // namespace orvel
