#pragma once

#include "help/guide_content.h"

#include <QWidget>

namespace orvel {

// The layout of a NEUTRINO folder, as the settings want it chosen: one
// GuideFolderRow per folder on a card.
class GuideNeutrinoFolderDiagram : public QWidget {
    Q_OBJECT

  public:
    explicit GuideNeutrinoFolderDiagram(const QList<GuideBlock::FolderRow> &rows,
                                        QWidget *parent = nullptr);
};

} // namespace orvel
