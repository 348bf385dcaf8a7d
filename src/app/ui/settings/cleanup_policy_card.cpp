/*
 * Shows the clean-up rules that the store reports as active and lets the user put them back to
 * asking. The constructor builds the fixed frame, and rebuild() fills the rows from the store. The
 * buttons only write to the store; its decisionChanged signal then brings the card up to date, so
 * changes made elsewhere show up the same way. Three parallel lists record what is on screen, and
 * the lookup methods answer from them.
 */
#include "app/ui/settings/cleanup_policy_card.h"

#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/ui/card_view.h"
#include "base/ui/clear_layout.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "validation/cleanup_policy_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {
namespace {

// Wraps the divider in a widget so that one addWidget() call places it and clearLayout() meets it
// as a single item. The other margins are zeroed because a layout otherwise takes the style's
// defaults.
QWidget *indentedDivider(int indent)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(indent, 0, 0, 0);
    line->addWidget(new StudioDivider);
    return holder;
}

} // namespace

// Builds the parts that last as long as the card and leaves the rows to rebuild(). The store is
// held by reference, so it must outlive the card.
CleanupPolicyCard::CleanupPolicyCard(CleanupPolicyStore &store, QWidget *parent)
    : QWidget(parent), m_store(store)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 0);
    header->setSpacing(8);
    header->addWidget(
        new SymbolLabel(QStringLiteral("wand.and.sparkles"), 14, SettingsPalette::kAccent));
    auto *title = new StudioLabel(QStringLiteral("自動で直す時の決まり"),
                                  StudioLabel::Text::LookedUp, 14, SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    header->addWidget(title);
    header->addStretch(1);
    // Made blank: rebuild() sets the localized text, so that it follows a language change.
    m_resetAll = new StudioButton(QString());
    connect(m_resetAll, &QAbstractButton::clicked, this, &CleanupPolicyCard::resetAll);
    header->addWidget(m_resetAll);
    column->addLayout(header);
    column->addSpacing(8);
    column->addWidget(new StudioDivider);
    column->addSpacing(8);

    m_rules = new QVBoxLayout;
    m_rules->setSpacing(0);
    column->addLayout(m_rules);

    auto *note = new StudioLabel(
        QStringLiteral("「毎回確認」に戻すと、次に自動で直す時にそのパターンが現れたとき\n"
                       "結果画面で個別に判断できます。"),
        StudioLabel::Text::LookedUp, 12, SettingsPalette::kTextTertiary);
    note->setWordWrap(true);
    note->setContentsMargins(14, 8, 14, 14);
    column->addWidget(note);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // the card's full width
    outer->addWidget(new CardView(content));

    connect(&m_store, &CleanupPolicyStore::decisionChanged, this, &CleanupPolicyCard::rebuild);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &CleanupPolicyCard::rebuild);
    // Has to come last, because it uses m_resetAll and m_rules without checking them.
    rebuild();
}

// Finds the pattern's place in m_shown and takes the button at the same index, or null for a
// pattern that is not listed. The pointer holds only until the next rebuild(), which replaces the
// rows.
StudioButton *CleanupPolicyCard::resetButton(AmbiguousPattern pattern) const
{
    const qsizetype at = m_shown.indexOf(pattern);
    return at < 0 ? nullptr : m_rowButtons.value(at);
}

QString CleanupPolicyCard::rowSymbol(AmbiguousPattern pattern) const
{
    const qsizetype at = m_shown.indexOf(pattern);
    return at < 0 ? QString() : m_rowSymbols.value(at);
}

// Walks the full set of patterns and not m_shown, because a decisionChanged signal during the loop
// runs rebuild(), which clears and refills m_shown.
void CleanupPolicyCard::resetAll()
{
    for (AmbiguousPattern pattern : allAmbiguousPatterns())
        m_store.set(CleanupDecision::ask, pattern);
}

// Draws everything afresh from the store instead of patching single rows, so it can run at any
// time after construction and as often as needed.
void CleanupPolicyCard::rebuild()
{
    const AppLanguage &language = AppLanguage::shared();
    const QList<CleanupPolicyStore::Rule> rules = m_store.activeRules();
    m_resetAll->setText(language.localized(QStringLiteral("すべて確認に戻す")));
    // With no active rule there is nothing to put back, so the button goes away.
    m_resetAll->setVisible(!rules.isEmpty());

    // The row widgets and the three lists describe the same rows and must be emptied together;
    // otherwise resetButton() could hand out a button of a removed row.
    clearLayout(m_rules);
    m_shown.clear();
    m_rowButtons.clear();
    m_rowSymbols.clear();
    if (rules.isEmpty()) {
        auto *empty = new QWidget;
        auto *column = new QVBoxLayout(empty);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(4);
        column->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle"), 16,
                                          SettingsPalette::kTextTertiary),
                          0, Qt::AlignHCenter);
        auto *none = new StudioLabel(QStringLiteral("自動化されたルールはありません"),
                                     StudioLabel::Text::LookedUp, 13,
                                     SettingsPalette::kTextSecondary);
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        auto *hint = new StudioLabel(
            QStringLiteral("「歌詞と音符を自動で直す」の結果の画面の「今後は自動で」から設定できます"),
            StudioLabel::Text::LookedUp, 12, SettingsPalette::kTextTertiary);
        hint->setAlignment(Qt::AlignHCenter);
        hint->setWordWrap(true);
        column->addWidget(hint);
        m_rules->addWidget(empty);
        // Leaves the lists empty, which is what showsEmptyState() reads.
        return;
    }
    for (const auto &[pattern, decision] : rules) {
        // Just two looks exist: autoFix gets the filled check mark in the success colour, and
        // whatever other decision the store lists is shown as skipped.
        const bool fixes = decision == CleanupDecision::autoFix;
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(10);
        const QString symbol =
            fixes ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("minus.circle.fill");
        line->addWidget(new SymbolLabel(symbol, 14,
                                        fixes ? SettingsPalette::kSuccess
                                              : SettingsPalette::kTextTertiary));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *title = new StudioLabel(descriptionText(pattern), StudioLabel::Text::LookedUp, 13,
                                      SettingsPalette::kTextPrimary);
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(new StudioLabel(
            fixes ? QStringLiteral("自動修正") : QStringLiteral("スキップ（無視）"),
            StudioLabel::Text::LookedUp, 12,
            fixes ? SettingsPalette::kSuccess : SettingsPalette::kTextSecondary));
        line->addLayout(texts, 1);
        auto *reset = new StudioButton(language.localized(QStringLiteral("確認に戻す")));
        // The pattern is copied into the lambda under its own name, since the structured binding
        // ends with this pass of the loop while the button lives on.
        connect(reset, &QAbstractButton::clicked, this,
                [this, pattern = pattern] { m_store.set(CleanupDecision::ask, pattern); });
        line->addWidget(reset);
        m_rules->addWidget(row);
        // The indent of 14 equals the row's left margin, so the line starts below the icon.
        m_rules->addWidget(indentedDivider(14));
        // These three appends belong together: the same index must lead to the pattern, its button
        // and its symbol.
        m_shown.append(pattern);
        m_rowButtons.append(reset);
        m_rowSymbols.append(symbol);
    }
}

} // namespace orvel
