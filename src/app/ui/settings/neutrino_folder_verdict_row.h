#pragma once

#include "synthesis/neutrino_folder_verdict.h"

#include <QWidget>

namespace orvel {

class StudioButton;
class StudioLabel;
class SymbolLabel;

// The folder card's line under the chosen folder: whether it is NEUTRINO,
// with a green seal or a red mark, and the folder inside to choose instead
// when the verdict names one, with a button that takes it. While the chosen
// folder is not taken, a line says which folder stays in use.
class NEUTRINOFolderVerdictRow : public QWidget {
    Q_OBJECT

  public:
    explicit NEUTRINOFolderVerdictRow(QWidget *parent = nullptr);

    void setVerdict(const NEUTRINOFolderVerdict &verdict);
    // The folder kept in use while the chosen one is not taken; empty: none
    // to name (the chosen folder is the one in use, or none is set yet).
    void setKeptFolder(const QString &folder);

    SymbolLabel *mark() const { return m_mark; }
    StudioLabel *heading() const { return m_heading; }
    // Hidden while there is no folder to name.
    StudioLabel *hint() const { return m_hint; }
    // Takes the folder the hint names; hidden with the hint.
    StudioButton *takeSuggestedButton() const { return m_take; }
    // Hidden without a kept folder.
    StudioLabel *keptLine() const { return m_kept; }

  Q_SIGNALS:
    void suggestedFolderTaken(const QString &folder);

  private:
    SymbolLabel *m_mark;
    StudioLabel *m_heading;
    StudioLabel *m_hint;
    StudioButton *m_take;
    StudioLabel *m_kept;
    QString m_suggested;
};

} // namespace orvel
