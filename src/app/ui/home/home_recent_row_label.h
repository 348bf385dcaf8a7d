#pragma once

#include "app/recent/recent_file.h"
#include "app/recent/recent_project_summary.h"

#include <QAbstractButton>

namespace orvel {

class AppState;
class HomeBigButtonStyle;

// One card of the home panel's recent list, and the button that opens its
// song: a band (or, when the voice has a picture, a picture area with the
// avatar and "VOCAL" running down its edge) in the voice colour, then the
// file name, a rule, the track or note count and the date at the bottom
// right.
class HomeRecentRowLabel : public QAbstractButton {
    Q_OBJECT

  public:
    HomeRecentRowLabel(AppState &state, RecentFile file, RecentProjectSummary summary,
                       double scale, QWidget *parent = nullptr);

    const RecentFile &file() const { return m_file; }
    const RecentProjectSummary &summary() const { return m_summary; }
    void setSummary(const RecentProjectSummary &summary);
    void setScale(double scale);
    double scale() const { return m_scale; }

    // Whether the card shows the picture area (else the band).
    bool showsPicture() const { return m_hasPicture; }
    // The name as drawn at the card's current width.
    QString shownName() const;
    QString countText() const;
    QString dateText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void rebuildPicture();
    void paintCard(QPainter &painter) const;
    double leftWidth() const;
    QRectF nameRect() const;
    QFont nameFont() const;

    AppState &m_state;
    RecentFile m_file;
    RecentProjectSummary m_summary;
    double m_scale;
    HomeBigButtonStyle *m_style;
    bool m_hasPicture = false;
};

} // namespace orvel
