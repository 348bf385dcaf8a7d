#pragma once

#include "help/ui/rounded_box.h"

#include <QList>

class QLabel;

namespace orvel {

class StudioLabel;
class SymbolLabel;

// The workflow's six steps as tiles with captions, joined by chevrons, on a
// card. Captions keep their natural width while the row fits; in a narrower
// card the columns share the width and the captions wrap, centred, so none
// runs out of the card. Its height follows its width.
class GuideWorkflowFigure : public RoundedBox {
    Q_OBJECT

  public:
    static constexpr int kPadding = 14;
    static constexpr int kColumnSpacing = 5;

    explicit GuideWorkflowFigure(QWidget *parent = nullptr);

    QList<QWidget *> tiles() const { return m_tiles; }
    QList<StudioLabel *> captions() const { return m_captions; }
    QList<SymbolLabel *> connectors() const { return m_connectors; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

  private:
    QSize tileSize() const;
    QList<double> captionWidths() const;
    int rowHeight(const QList<double> &columnWidths) const;
    void place();

    QList<QWidget *> m_tiles;
    QList<StudioLabel *> m_captions;
    QList<SymbolLabel *> m_connectors;
};

} // namespace orvel
