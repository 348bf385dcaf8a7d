/*
 * Shows a list of terms items as a scrolling page under a header with a close button. The
 * constructor builds the frame once, and fillPage() fills the page from TermsSummary, turning each
 * item into a widget through itemWidget(). A language change runs fillPage() again, which throws
 * the old widgets away, so nothing should hold on to a widget inside the page. The close button
 * and Escape both end in dismiss(), which leaves the actual closing to one of the two callbacks.
 */
#include "help/ui/neutrino_license_sheet.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "help/terms_summary.h"
#include "help/ui/rounded_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvel {

namespace {

using Item = TermsSummary::Item;

// The text is marked AsWritten because the summary's items are already made for the current
// language. Text that isn't selectable gets no interaction at all, by mouse or keyboard.
StudioLabel *pageText(const QString &shown, double size, StudioColor color, bool selectable,
                      QWidget *parent)
{
    auto *label = new StudioLabel(shown, StudioLabel::Text::AsWritten, size, color, parent);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    else
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Builds a new widget for one item as a child of `parent`. Kinds that need margins or a second
// label are wrapped in a container; the others are a bare label.
QWidget *itemWidget(const Item &item, QWidget *parent)
{
    switch (item.kind) {
    case Item::Kind::Note: {
        auto *box = new RoundedBox(6, StudioColor::StudioRaised, 1.0, {}, parent);
        box->setObjectName(QStringLiteral("languageNote"));
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(pageText(item.text, 13, StudioColor::StudioTextTertiary, false, box));
        return box;
    }
    // Only the body can be selected; the title is fixed text in bold.
    case Item::Kind::Section: {
        auto *section = new QWidget(parent);
        section->setObjectName(QStringLiteral("termsSection"));
        auto *layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *title = pageText(item.title, 14, StudioColor::StudioAccent, false, section);
        title->setObjectName(QStringLiteral("sectionTitle"));
        title->setWeight(QFont::Bold);
        layout->addWidget(title);
        auto *body = pageText(item.text, 13, StudioColor::StudioText, true, section);
        body->setObjectName(QStringLiteral("sectionBody"));
        layout->addWidget(body);
        return section;
    }
    case Item::Kind::Remark:
        return pageText(item.text, 13, StudioColor::StudioTextTertiary, false, parent);
    case Item::Kind::Source:
        return pageText(item.text, 13, StudioColor::StudioTextTertiary, true, parent);
    case Item::Kind::Warning:
        return pageText(item.text, 13, StudioColor::StudioWarning, true, parent);
    case Item::Kind::Contact: {
        auto *contact = pageText(item.text, 15, StudioColor::StudioTextTertiary, true, parent);
        contact->setObjectName(QStringLiteral("contactBlock"));
        return contact;
    }
    case Item::Kind::Closing: {
        auto *closing = new QWidget(parent);
        auto *layout = new QVBoxLayout(closing);
        // The 8 on top adds to the page's spacing of 16, so the closing text stands 24 below the
        // item before it.
        layout->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(pageText(item.text, 13, StudioColor::StudioTextTertiary, false, closing));
        return closing;
    }
    }
    // Reached only for a kind without a case above; an empty widget means that fillPage() always
    // has something to add.
    return new QWidget(parent);
}

} // namespace

NEUTRINOLicenseSheet::NEUTRINOLicenseSheet(std::function<void(bool)> setPresented,
                                           std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_setPresented(std::move(setPresented)), m_onClose(std::move(onClose))
{
    setMinimumSize(kWidth, kHeight);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new RoundedBox(0, StudioColor::StudioRaised, 1.0, {}, this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(new SymbolLabel(QStringLiteral("doc.text"), 15, StudioColor::StudioAccent, header));
    auto *title = new StudioLabel(QStringLiteral("NEUTRINOおよび本アプリの利用について"),
                                  StudioLabel::Text::LookedUp, 15, StudioColor::StudioText, header);
    title->setObjectName(QStringLiteral("termsTitle"));
    title->setWeight(QFont::DemiBold);
    row->addWidget(title, 1);
    auto *closeButton = new StudioButton(
        AppLanguage::shared().localized(QStringLiteral("閉じる")), StudioButton::Kind::Standard,
        header);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QAbstractButton::clicked, this, &NEUTRINOLicenseSheet::dismiss);
    row->addWidget(closeButton);
    root->addWidget(header);
    root->addWidget(new StudioDivider(this));

    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so its labels wrap there. With the horizontal bar
    // switched off, text that didn't wrap could not be reached.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    m_page = new QWidget(area);
    m_page->setAutoFillBackground(false);
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setContentsMargins(20, 20, 20, 20);
    m_pageLayout->setSpacing(16);
    area->setWidget(m_page);
    root->addWidget(area, 1);
    // Has to come after m_page and m_pageLayout are set, as fillPage() uses both.
    fillPage();

    // The button was given a string already translated and the page was built for one language, so
    // neither would change without being renewed here.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this, closeButton] {
        closeButton->setText(AppLanguage::shared().localized(QStringLiteral("閉じる")));
        fillPage();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &NEUTRINOLicenseSheet::dismiss);
}

// Calls at most one callback: `onClose` wins even when both are given, and with neither the sheet
// stays as it is.
void NEUTRINOLicenseSheet::dismiss()
{
    if (m_onClose)
        m_onClose();
    else if (m_setPresented)
        m_setPresented(false);
}

void NEUTRINOLicenseSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

void NEUTRINOLicenseSheet::fillPage()
{
    // takeAt() only unhooks an item, so the widget and the item both have to be deleted, the
    // widget first because it is reached through the item. The stretch at the end has no widget,
    // and deleting null does nothing.
    while (QLayoutItem *item = m_pageLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Item &item : TermsSummary::items(AppLanguage::shared()))
        m_pageLayout->addWidget(itemWidget(item, m_page));
    // Takes up spare height so that a short page stays at the top. The loop above removes it again
    // at the next refill, so stretches don't pile up.
    m_pageLayout->addStretch(1);
}

} // namespace orvel
