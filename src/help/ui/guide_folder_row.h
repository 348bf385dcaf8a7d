#pragma once

#include "help/guide_content.h"

#include <QWidget>

namespace orvel {

// One folder of the NEUTRINO folder diagram: a tree corner when it lies
// inside another folder, its symbol, its name and a note. The highlighted
// row (the folder to choose) draws its symbol and name in the accent.
class GuideFolderRow : public QWidget {
    Q_OBJECT

  public:
    explicit GuideFolderRow(const GuideBlock::FolderRow &row, QWidget *parent = nullptr);

    // The corner drawn before a folder inside another: one, however deep.
    static QString treePrefix(int indent);
};

} // namespace orvel
