/*
 * Builds a card for one issue that needs a decision: the message and its place in the song, a
 * button per suggestion, a skip button and, for some categories, a menu that sets a policy for
 * later cases. The card decides nothing itself; each click is passed to the CleanupSheetState.
 * After construction two things can change: retranslate() renews the card's own wording when the
 * language changes, and refreshAvailability() enables or disables the suggestions depending on
 * whether the report is stale.
 */
#include "editor/ui/cleanup/cleanup_decision_card.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "model/bar_ruler.h"
#include "validation/ambiguous_pattern.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr int kPolicyMenuMaxWidth = 110;

// Shared look of the suggestion and skip buttons. The text is shown as given, so the caller
// translates it beforehand.
StudioSymbolButton *actionButton(const QString &symbol, const QString &text, StudioButton::Kind kind, QWidget *parent)
{
    auto *button = new StudioSymbolButton(symbol, kind, parent);
    button->setSymbolPoints(12);
    button->setLabelText(text);
    return button;
}

} // namespace

CleanupDecisionCard::CleanupDecisionCard(const ValidationIssue &issue, CleanupSheetState &state, QWidget *parent)
    : FilledPanel(StudioColor::StudioRaised, 5, parent), m_issue(issue), m_state(state)
{
    setBorder(StudioColor::StudioWarning, 0.3);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto *what = new QHBoxLayout;
    what->setSpacing(6);
    what->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 13, StudioColor::StudioWarning,
                                    this),
                    0, Qt::AlignTop);
    auto *message = new StudioLabel(issue.message, StudioLabel::Text::AsWritten, 13, StudioColor::StudioText, this);
    message->setWordWrap(true);
    what->addWidget(message, 1);
    const MusicDocument &song = state.model().document();
    // The ruler is built from the song's resolution and time signatures as they are now; the label
    // keeps this text for the life of the card.
    auto *place = new StudioLabel(issue.placeLabel(BarRuler(song.ppq, song.timeSignatures)),
                                  StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextTertiary, this);
    what->addWidget(place, 0, Qt::AlignTop);
    column->addLayout(what);

    // Suggestion labels run long, so each takes its own line rather than
    // widening the card past the window. Like the message, they come from the
    // score check already in the interface language.
    for (const ValidationIssue::Suggestion &suggestion : issue.suggestions) {
        auto *button = actionButton(QStringLiteral("checkmark.circle"), suggestion.label,
                                    StudioButton::Kind::Primary, this);
        // The suggestion is captured by value because the loop's reference points into the
        // constructor's argument, which may be gone by the time of the click.
        connect(button, &QAbstractButton::clicked, this,
                [this, suggestion] { m_state.applyDecision(m_issue, suggestion); });
        column->addWidget(button, 0, Qt::AlignLeft);
        m_suggestionButtons.append(button);
    }
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    m_skip = actionButton(QStringLiteral("xmark.circle"), text("スキップ"), StudioButton::Kind::Standard, this);
    connect(m_skip, &QAbstractButton::clicked, this, [this] { m_state.skipDecision(m_issue); });
    actions->addWidget(m_skip);
    actions->addStretch(1);

    // Only categories that map to an ambiguous pattern can have a policy, so other cards get no
    // menu.
    if (const std::optional<AmbiguousPattern> pattern = ambiguousPatternOfCategory(issue.category)) {
        m_policyMenu = new QToolButton(this);
        m_policyMenu->setAutoRaise(true);
        // The button has no action of its own: a click opens the menu at once.
        m_policyMenu->setPopupMode(QToolButton::InstantPopup);
        m_policyMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_policyMenu->setMaximumWidth(kPolicyMenuMaxWidth);
        m_policyMenu->setFont(scaledFont(12));
        m_policyMenu->setText(text("今後は自動で"));
        const QColor secondary = StudioLook::color(StudioColor::StudioTextSecondary);
        m_policyMenu->setIcon(QIcon(studioSymbol(QStringLiteral("clock.arrow.circlepath"), secondary, 12,
                                                 devicePixelRatioF())));
        QPalette palette = m_policyMenu->palette();
        palette.setColor(QPalette::ButtonText, secondary);
        m_policyMenu->setPalette(palette);
        auto *menu = new QMenu(m_policyMenu);
        m_autoFixAction = menu->addAction(text("今後このパターンを自動修正"));
        // The pattern is copied into the handler, since the optional holding it ends with this
        // block.
        connect(m_autoFixAction, &QAction::triggered, this,
                [this, p = *pattern] { m_state.setPolicy(p, CleanupDecision::autoFix); });
        m_autoSkipAction = menu->addAction(text("今後このパターンをスキップ"));
        connect(m_autoSkipAction, &QAction::triggered, this,
                [this, p = *pattern] { m_state.setPolicy(p, CleanupDecision::autoSkip); });
        m_policyMenu->setMenu(menu);
        actions->addWidget(m_policyMenu);
    }
    column->addLayout(actions);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &CleanupDecisionCard::retranslate);
    // Comes last because it walks the suggestion buttons, which must exist by then; a card built
    // for a stale report starts with them disabled.
    refreshAvailability();
}

// Renews the texts this card translated itself. The message and the suggestion labels are left
// alone, as they arrived as finished text.
void CleanupDecisionCard::retranslate()
{
    m_skip->setLabelText(text("スキップ"));
    // The menu and its two actions are created together, so this one test covers all three.
    if (m_policyMenu) {
        m_policyMenu->setText(text("今後は自動で"));
        m_autoFixAction->setText(text("今後このパターンを自動修正"));
        m_autoSkipAction->setText(text("今後このパターンをスキップ"));
    }
}

// Suggestions can be applied only while the report is current. The skip button is not touched, so
// the card can still be dismissed when the report is stale.
void CleanupDecisionCard::refreshAvailability()
{
    const bool available = !m_state.reportIsStale();
    for (StudioSymbolButton *button : std::as_const(m_suggestionButtons)) {
        // Buttons already in the right state are passed over, so repeated calls do not attach the
        // tooltip again.
        if (button->isEnabled() == available)
            continue;
        button->setEnabled(available);
        if (!available) {
            // Passed as a function, so the translation is looked up when the tooltip asks for it
            // rather than fixed here.
            attachStudioTooltip(button, [] {
                return AppLanguage::shared().localized(
                    QStringLiteral("別の曲を開いたため、この直し方は使えません。スキップで閉じられます。"));
            });
        }
    }
}

} // namespace orvel
