/*
 * Builds a row of a round logo, two lines of text and a link that opens the product page. The logo
 * paints itself; the link is a button with no painting of its own, whose label and symbol are
 * child widgets. The parts are made once, in the constructor, and Qt's parent ownership deletes
 * them with the view. The address is asked for anew when the link is used, while the accessible
 * name holds a copy and is set again after a change of language.
 */
#include "base/ui/studio_credit_view.h"

#include "app/web_services/web_links.h"
#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The studio's logo clipped to a circle with a hairline ring.
class RoundLogo : public QWidget {
  public:
    RoundLogo(double size, QWidget *parent) : QWidget(parent), m_size(size)
    {
        setFixedSize(int(size), int(size));
        setAccessibleName(QStringLiteral("Studio Corvane"));
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(0, 0, m_size, m_size);
        QPainterPath circle;
        circle.addEllipse(box);
        p.setClipPath(circle);
        // The picture is asked for at the screen's pixel ratio; the empty source rectangle makes
        // Qt draw the whole of it.
        p.drawPixmap(box, studioPicture(QStringLiteral("CorvaneLogo"), m_size, devicePixelRatioF()),
                     QRectF());
        p.setClipping(false);
        p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
        // Moved in by half the one-point pen, the ring lies inside the widget and over the
        // picture's edge.
        p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }

  private:
    double m_size;
};

// A link without button chrome: its label and symbol in the accent colour.
class LinkButton : public QAbstractButton {
  public:
    explicit LinkButton(QWidget *parent) : QAbstractButton(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto *text = new StudioLabel(QStringLiteral("製品ページ"), StudioLabel::Text::LookedUp, 12,
                                     StudioColor::StudioAccent, this);
        auto *symbol = new SymbolLabel(QStringLiteral("arrow.up.right.square"), 12,
                                       StudioColor::StudioAccent, this);
        for (QWidget *w : {static_cast<QWidget *>(text), static_cast<QWidget *>(symbol)}) {
            // The children let the pointer through, so hovering and clicking reach the button
            // under them.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(w);
        }
        setCursor(Qt::PointingHandCursor);
        // The address, in the application's tooltip while the pointer is
        // over the link, is also its accessible name.
        attachStudioTooltip(this, [] { return productPageURL().toString(); });
        connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
                [this] { setAccessibleName(productPageURL().toString()); });
        // The address is read at the click, so it is the one that holds at that moment.
        connect(this, &QAbstractButton::clicked, this,
                [] { QDesktopServices::openUrl(productPageURL()); });
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

  protected:
    // QAbstractButton leaves paintEvent pure virtual, so it has to be here; the children paint
    // themselves.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

StudioCreditView::StudioCreditView(double logoSize, bool centered, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The stretch here and its twin after the link share the spare width equally.
    if (centered)
        row->addStretch(1);
    m_logo = new RoundLogo(logoSize, this);
    row->addWidget(m_logo);

    // Has no parent until addLayout below takes it into the row.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Shown as written, so a change of language leaves the name alone.
    m_name = new StudioLabel(QStringLiteral("Studio Corvane"), StudioLabel::Text::AsWritten, 13,
                             StudioColor::StudioText, this);
    m_name->setWeight(QFont::Bold);
    m_company = new StudioLabel(companyLine(), StudioLabel::Text::AsWritten, 12,
                                StudioColor::StudioTextTertiary, this);
    // The company line wraps rather than push the link out of a narrow card.
    m_company->setWordWrap(true);
    texts->addWidget(m_name);
    texts->addWidget(m_company);
    row->addLayout(texts);
    if (!centered)
        row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_link = new LinkButton(this);
    row->addWidget(m_link);
    if (centered)
        row->addStretch(1);
}

QString StudioCreditView::companyLine()
{
    return QStringLiteral("Corvane Inc. / 株式会社コルヴェイン");
}

} // namespace orvel
