#pragma once

#include "synthesis/neutrino_folder_verdict.h"

#include <QWidget>

namespace orvel {

class StudioLabel;
class SymbolLabel;

// The folder card's line under the chosen folder: whether it is NEUTRINO,
// with a green seal or a red mark, and the folder inside to choose instead
// when the verdict names one.
class NEUTRINOFolderVerdictRow : public QWidget {
    Q_OBJECT

  public:
    explicit NEUTRINOFolderVerdictRow(QWidget *parent = nullptr);

    void setVerdict(const NEUTRINOFolderVerdict &verdict);

    SymbolLabel *mark() const { return m_mark; }
    StudioLabel *heading() const { return m_heading; }
    // Hidden while there is no folder to name.
    StudioLabel *hint() const { return m_hint; }

  private:
    SymbolLabel *m_mark;
    StudioLabel *m_heading;
    StudioLabel *m_hint;
};

} // namespace orvel
