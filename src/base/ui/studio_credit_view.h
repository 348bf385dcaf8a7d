#pragma once

#include <QWidget>

namespace orvel {

class StudioButton;
class StudioLabel;

// The studio's credit: its round logo, its name and company line, and a
// link to the product page. Centred, two flexible spacers balance the row;
// otherwise the link sits at the trailing edge, at least 12 points away.
class StudioCreditView : public QWidget {
    Q_OBJECT

  public:
    StudioCreditView(double logoSize, bool centered, QWidget *parent = nullptr);

    QWidget *logo() const { return m_logo; }
    StudioLabel *nameLabel() const { return m_name; }
    StudioLabel *companyLabel() const { return m_company; }
    QWidget *link() const { return m_link; }

    // The maker's company, in English and Japanese; a name, not translated.
    static QString companyLine();

  private:
    QWidget *m_logo;
    StudioLabel *m_name;
    StudioLabel *m_company;
    QWidget *m_link;
};

} // namespace orvel
