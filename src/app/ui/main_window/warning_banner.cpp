/*
 * Lays out and paints a warning strip whose wording comes from its subclasses. The constructor
 * builds the row once and ties language, look and text-size changes to the pure virtual refresh(),
 * where a subclass can fill the labels and call styleLines(). No refresh runs during construction,
 * so the icon and the lines stay empty until the first one.
 */
#include "app/ui/main_window/warning_banner.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

WarningBanner::WarningBanner(QString symbol, Qt::Alignment closeAlignment, QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 7, 12, 7);
    m_row->setSpacing(10);
    m_icon = new QLabel(this);
    m_row->addWidget(m_icon);

    m_lines = new QVBoxLayout;
    m_lines->setSpacing(1);
    m_headline = new QLabel(this);
    m_headline->setWordWrap(true);
    m_detail = new QLabel(this);
    m_lines->addWidget(m_headline);
    m_lines->addWidget(m_detail);
    m_row->addLayout(m_lines, 1);

    m_close = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::Standard, this);
    m_close->setLabelFrame(QSize(18, 18));
    m_row->addWidget(m_close, 0, closeAlignment);

    // These lambdas run only when a signal arrives, so the virtual call reaches the subclass.
    // Calling refresh() directly in this constructor would hit the pure virtual.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            [this] { refresh(); });
    // The lines' fonts are set, not drawn: a new text size sets them again.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { refresh(); });
    followTextScale(this);
}

void WarningBanner::addButton(QWidget *button)
{
    // The close button's place is looked up on each call, so added buttons keep their order: icon,
    // lines, first, second, close.
    m_row->insertWidget(m_row->indexOf(m_close), button);
}

void WarningBanner::addLine(QLabel *line)
{
    m_lines->addWidget(line);
    // Kept so that styleLines() restyles this line too; until its next run the line has its own
    // font and colour.
    m_addedLines.append(line);
}

void WarningBanner::styleLines()
{
    const QColor warning = StudioLook::color(StudioColor::StudioWarning);
    // The pixmap has its colour, size and pixel ratio baked in, so a change of any of them needs a
    // new one.
    m_icon->setPixmap(
        studioSymbol(m_symbol, warning, TextScale::shared().fontSize(17), devicePixelRatioF()));
    QFont headline = scaledFont(13);
    headline.setBold(true);
    m_headline->setFont(headline);
    m_headline->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioText).name()));
    for (QLabel *line : QList<QLabel *>{m_detail} + m_addedLines) {
        line->setFont(scaledFont(12));
        line->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(StudioLook::color(StudioColor::StudioTextSecondary).name()));
    }
}

void WarningBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = StudioLook::color(StudioColor::StudioWarning);
    fill.setAlphaF(0.1f);
    p.fillRect(rect(), fill);
}

} // namespace orvel
