/*
 * Builds a row of title, shortcut and description labels and keeps it right while the language or
 * the text size changes. The description is stored as given, and showDescription() composes the
 * visible text from it again at each language change. The shortcut width is shared between sibling
 * rows: one row measures and sets the column for all the rows under its parent, when it is shown
 * and when the text size changes. The constructor must create m_shortcut before it measures it,
 * and m_detail before it calls showDescription().
 */
#include "help/ui/guide_file_operation_row.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_label.h"
#include "base/ui/wrapping_policy.h"
#include "help/guide_file_operation_text.h"
#include "model/first_tempo_only_formats.h"

#include <QHBoxLayout>

#include <algorithm>

namespace orvel {

// The list of formats is read once, here, and stored with the row.
GuideFileOperationRow::GuideFileOperationRow(const QString &title, const QString &shortcut,
                                             const QString &description, QWidget *parent)
    : GuideFileOperationRow(title, shortcut, description, firstTempoOnlyFormats(), parent)
{
}

GuideFileOperationRow::GuideFileOperationRow(const QString &title, const QString &shortcut,
                                             const QString &description,
                                             const QStringList &firstTempoOnly, QWidget *parent)
    : QWidget(parent), m_description(description), m_firstTempoOnly(firstTempoOnly)
{
    setObjectName(QStringLiteral("guideFileOperationRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *titleLabel = new StudioLabel(title, StudioLabel::Text::LookedUp, 13,
                                       StudioColor::StudioText, this);
    titleLabel->setObjectName(QStringLiteral("operationTitle"));
    titleLabel->setWeight(QFont::Bold);
    titleLabel->setWordWrap(true);
    setWrappingPolicy(titleLabel, QSizePolicy::Fixed);
    keepScaledFixedWidth(titleLabel, kTitleWidth);
    row->addWidget(titleLabel, 0, Qt::AlignTop);

    m_shortcut = new StudioLabel(shortcut, StudioLabel::Text::AsWritten, 13,
                                 StudioColor::StudioTextTertiary, this);
    m_shortcut->setObjectName(QStringLiteral("operationShortcut"));
    m_shortcut->setFamilyHint(QFont::Monospace);
    m_shortcut->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A first width for this row alone, as the rows after it may not exist yet; showEvent()
    // settles the shared one.
    m_shortcut->setFixedWidth(std::max(kMinimumShortcutWidth, shortcutTextWidth()));
    row->addWidget(m_shortcut, 0, Qt::AlignTop);

    // Empty until showDescription() fills it, and AsWritten because the lookup has already been
    // done there.
    m_detail = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                               StudioColor::StudioTextTertiary, this);
    m_detail->setObjectName(QStringLiteral("operationDescription"));
    m_detail->setWordWrap(true);
    setWrappingPolicy(m_detail);
    row->addWidget(m_detail, 1, Qt::AlignTop);
    showDescription();

    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &GuideFileOperationRow::showDescription);
    // The shortcut label takes its new font first (it connected earlier).
    connect(&TextScale::shared(), &TextScale::sizeChanged, this,
            &GuideFileOperationRow::alignShortcutColumn);
}

int GuideFileOperationRow::shortcutTextWidth() const
{
    // One space's room on either side keeps "Ctrl+Shift+S" off the
    // neighbouring columns.
    const QFontMetrics metrics = m_shortcut->fontMetrics();
    return metrics.horizontalAdvance(m_shortcut->text()) + 2 * metrics.horizontalAdvance(u' ');
}

void GuideFileOperationRow::alignShortcutColumn()
{
    // Without a parent the row aligns just itself. Otherwise the search finds this row too, and
    // skips rows nested deeper in other widgets.
    QList<GuideFileOperationRow *> rows{this};
    if (parentWidget())
        rows = parentWidget()->findChildren<GuideFileOperationRow *>(Qt::FindDirectChildrenOnly);
    // All rows are measured before one is resized. Widths of 30, 62 and 90 give each row 90;
    // widths of 20 and 30 give 44. After a text size change an early row may still measure
    // siblings in their old font, and the later rows' own calls then correct the column.
    int widest = kMinimumShortcutWidth;
    for (GuideFileOperationRow *row : rows)
        widest = std::max(widest, row->shortcutTextWidth());
    for (GuideFileOperationRow *row : rows)
        row->m_shortcut->setFixedWidth(widest);
}

// When a row is shown, the siblings built along with it exist, which the constructor could not
// count on.
void GuideFileOperationRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    alignShortcutColumn();
}

void GuideFileOperationRow::showDescription()
{
    // Each call starts from the stored description, so a second language change does not work on
    // text that is already translated.
    m_detail->setSource(GuideFileOperationText::shown(
        m_description, m_firstTempoOnly,
        [](const QString &key) { return AppLanguage::shared().localized(key); }));
}

} // namespace orvel
