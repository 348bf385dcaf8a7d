#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace orvel {

class StudioSymbolButton;

// A strip under the toolbar on the warning colour: an icon, a bold headline
// over a detail line, the buttons a banner adds, and a close button. It
// follows the language, the look and the text size through refresh().
class WarningBanner : public QWidget {
    Q_OBJECT

  public:
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *detailLabel() const { return m_detail; }
    StudioSymbolButton *closeButton() const { return m_close; }

    // Shows what the banner holds now, in the present language and look.
    virtual void refresh() = 0;

  protected:
    WarningBanner(QString symbol, Qt::Alignment closeAlignment, QWidget *parent);

    // A button before the close button.
    void addButton(QWidget *button);
    // A line of text under the detail line, styled by styleLines() as it is.
    void addLine(QLabel *line);
    // The icon and the lines' fonts and colours for the present look and
    // text size.
    void styleLines();
    void paintEvent(QPaintEvent *event) override;

  private:
    const QString m_symbol;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_lines = nullptr;
    QList<QLabel *> m_addedLines;
    QLabel *m_icon = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    StudioSymbolButton *m_close = nullptr;
};

} // namespace orvel
