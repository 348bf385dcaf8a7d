/*
 * Builds a fixed-size, window-modal help dialog: a header, a scrolling body made from the help
 * sections, and a footer with the close button. The constructor puts the three parts together, and
 * the builders store the buttons that the language handler and the key handling use later. The
 * close buttons, Return and Escape all end in closeSheet(), which runs the owner's callback before
 * the dialog is dismissed.
 */
#include "editor/ui/cleanup/cleanup_help_sheet.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/cleanup/cleanup_help_sections.h"
#include "editor/ui/toolbar/filled_panel.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The text is a lookup key, not finished wording. Wrapping matters because the sheet has a fixed
// width and its body never scrolls sideways.
StudioLabel *helpLabel(const QString &key, double size, StudioColor color, QWidget *parent)
{
    auto *label = new StudioLabel(key, StudioLabel::Text::LookedUp, size, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

CleanupHelpSheet::CleanupHelpSheet(std::function<void()> onClose, QWidget *parent)
    : QDialog(parent), m_onClose(std::move(onClose))
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(AppLanguage::shared().localized(QStringLiteral("「歌詞と音符を自動で直す」とは")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new StudioDivider(this));
    // The stretch gives the body all the height that the header and footer leave free.
    column->addWidget(buildBody(), 1);
    column->addWidget(new StudioDivider(this));
    column->addWidget(buildFooter());
    // The window title, the button text and the accessible name are plain strings localized when
    // they were set, so they must be set again here. The handler relies on both close buttons,
    // which buildHeader() and buildFooter() have created by now.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        const AppLanguage &language = AppLanguage::shared();
        setWindowTitle(language.localized(QStringLiteral("「歌詞と音符を自動で直す」とは")));
        m_close->setText(language.localized(QStringLiteral("閉じる")));
        m_headerClose->setAccessibleName(m_close->text());
    });
}

QWidget *CleanupHelpSheet::buildHeader()
{
    auto *header = new FilledPanel(StudioColor::StudioRaised, 0, this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("questionmark.circle.fill"), 20, StudioColor::StudioAccent, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto *title = helpLabel(QStringLiteral("「歌詞と音符を自動で直す」とは"), 15, StudioColor::StudioText, header);
    title->setWeight(QFont::DemiBold);
    titles->addWidget(title);
    // The counts 21 and 20 are part of the key and are not worked out from the sections, so a
    // change in the number of fixes has to be made here as well.
    titles->addWidget(helpLabel(QStringLiteral("ほかのソフトから読み込んだ歌詞と音符を、全 21 項目（初めに印が付いているのは 20）で直します"),
                               12, StudioColor::StudioTextSecondary, header));
    row->addLayout(titles, 1);
    m_headerClose = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::FullHit, header);
    m_headerClose->setSymbolColor(StudioColor::StudioTextSecondary);
    // The button shows just a symbol, so this name is what a screen reader has to go by.
    m_headerClose->setAccessibleName(AppLanguage::shared().localized(QStringLiteral("閉じる")));
    connect(m_headerClose, &QAbstractButton::clicked, this, &CleanupHelpSheet::closeSheet);
    row->addWidget(m_headerClose);
    return header;
}

QWidget *CleanupHelpSheet::buildBody()
{
    // Made without a parent, because the scroll area takes ownership in setWidget() below.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *intro = helpLabel(cleanupHelpIntroduction(), 14, StudioColor::StudioText, content);
    intro->setContentsMargins(4, 0, 4, 0);
    column->addWidget(intro);

    for (const CleanupHelpSection &section : cleanupHelpSections()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(6);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new SymbolLabel(section.icon, 14, StudioColor::StudioAccent, content));
        auto *title = helpLabel(section.title, 14, StudioColor::StudioAccent, content);
        title->setWeight(QFont::Bold);
        heading->addWidget(title, 1);
        // Titles are collected in section order, while m_items runs on through all sections as one
        // flat list.
        m_sectionTitles.append(title);
        block->addLayout(heading);
        for (const CleanupHelpItem &item : section.items) {
            auto *card = new FilledPanel(StudioColor::StudioRaised, 5, content);
            auto *cardColumn = new QVBoxLayout(card);
            cardColumn->setContentsMargins(8, 8, 8, 8);
            cardColumn->setSpacing(3);
            ItemLabels labels;
            labels.title = helpLabel(item.title, 13, StudioColor::StudioText, card);
            labels.title->setWeight(QFont::Bold);
            cardColumn->addWidget(labels.title);
            labels.detail = helpLabel(item.detail, 12, StudioColor::StudioTextSecondary, card);
            cardColumn->addWidget(labels.detail);
            // Without an example, both the example label and its row stay null, so callers must
            // check before using them.
            if (item.example) {
                labels.exampleRow = new QWidget(card);
                auto *row = new QHBoxLayout(labels.exampleRow);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(4);
                row->addWidget(new SymbolLabel(QStringLiteral("arrow.right.circle.fill"), 12,
                                               StudioColor::StudioWarning, labels.exampleRow));
                labels.example = helpLabel(*item.example, 12, StudioColor::StudioWarning, labels.exampleRow);
                row->addWidget(labels.example, 1);
                cardColumn->addWidget(labels.exampleRow);
            }
            // Appended after the example is filled in, because the list stores a copy of the
            // struct.
            m_items.append(labels);
            block->addWidget(card);
        }
        column->addLayout(block);
    }
    // The content is stretched to the viewport when it is shorter; this takes up the spare height
    // so that the cards are not pulled apart.
    column->addStretch(1);

    auto *area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An ever-present bar keeps the viewport's width constant, so the wrapped texts do not reflow.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns this property on for the widget it receives. With
    // both fills off, the background painted in paintEvent() shows between the cards.
    content->setAutoFillBackground(false);
    return area;
}

QWidget *CleanupHelpSheet::buildFooter()
{
    auto *footer = new FilledPanel(StudioColor::StudioPanel, 0, this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 10);
    row->addStretch(1);
    m_close = new StudioButton(AppLanguage::shared().localized(QStringLiteral("閉じる")), StudioButton::Kind::Standard,
                               footer);
    connect(m_close, &QAbstractButton::clicked, this, &CleanupHelpSheet::closeSheet);
    row->addWidget(m_close);
    return footer;
}

// The callback may be empty. It must not delete the sheet directly, since the dialog is still used
// afterwards. The call to QDialog::reject() is qualified because the sheet's own reject() leads
// back here and would recurse without end.
void CleanupHelpSheet::closeSheet()
{
    if (m_onClose)
        m_onClose();
    QDialog::reject();
}

// QDialog calls this for Escape and when the window is closed, so those ways out run the callback
// too.
void CleanupHelpSheet::reject()
{
    closeSheet();
}

void CleanupHelpSheet::keyPressEvent(QKeyEvent *event)
{
    // "閉じる" is the default button.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Keypad Enter carries the keypad modifier, which the test masks out, while Ctrl+Return
        // goes on to QDialog. Clicking the button takes the same path as the mouse.
        m_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CleanupHelpSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioWindowBackground));
}

} // namespace orvel
