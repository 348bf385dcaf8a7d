#pragma once

#include "help/guide_section.h"

#include <QList>
#include <QScrollArea>

#include <functional>

namespace orvel {

class GuideTOCRow;

// The guide's table of contents: a 196-point column with its heading and
// one row per section. Choosing a row calls onSelect with its section; the
// column marks no row as current.
class GuideTOCView : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr int kWidth = 196;

    explicit GuideTOCView(std::function<void(GuideSection)> onSelect, QWidget *parent = nullptr);

    QList<GuideTOCRow *> rows() const { return m_rows; }

  private:
    QList<GuideTOCRow *> m_rows;
};

} // namespace orvel
