#include "app/ui/main_window/recovery_banner.h"

#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "base/localized_text.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QLabel>

namespace orvel {
RecoveryBanner::RecoveryBanner(EditorController &controller, QWidget *parent)
    : WarningBanner(QStringLiteral("arrow.clockwise.circle.fill"), {}, parent),
      m_controller(controller)
{
    m_restore = new StudioButton(QString(), StudioButton::Kind::Primary, this);
    m_discard = new StudioButton(QString(), StudioButton::Kind::Standard, this);
    attachStudioTooltip(closeButton(), [] { return text("閉じる（破棄せず次回も提示）"); });
    addButton(m_restore);
    addButton(m_discard);

    auto first = [this]() -> std::optional<AutoSaveSnapshot> {
        const QList<AutoSaveSnapshot> &list = m_controller.appState().recoverableSnapshots();
        if (list.isEmpty())
            return std::nullopt;
        return list.constFirst();
    };
    connect(m_restore, &QAbstractButton::clicked, this, [this, first] {
        if (const auto snapshot = first())
            m_controller.restoreFromBanner(*snapshot);
    });
    connect(m_discard, &QAbstractButton::clicked, this, [this, first] {
        if (const auto snapshot = first())
            m_controller.askDiscardFromBanner(*snapshot);
    });
    connect(closeButton(), &QAbstractButton::clicked, this,
            [this] { m_controller.dismissRecoveryBanner(); });

    connect(&m_controller.appState(), &AppState::propertyChanged, this,
            [this](AppState::Property p) {
                if (p == AppState::Property::recoverableSnapshots ||
                    p == AppState::Property::recoveryDismissed)
                    refresh();
            });
    refresh();
}

bool RecoveryBanner::shouldShow() const
{
    const AppState &state = m_controller.appState();
    return !state.recoveryDismissed() && !state.recoverableSnapshots().isEmpty();
}

void RecoveryBanner::refresh()
{
    const AppState &state = m_controller.appState();
    setVisible(shouldShow());
    styleLines();
    m_restore->setText(text("復元"));
    m_discard->setText(text("破棄"));
    closeButton()->setAccessibleName(text("復旧バナーを閉じる"));
    if (state.recoverableSnapshots().isEmpty())
        return;
    const EditorController::RecoveryBannerText lines = EditorController::recoveryBannerText(
        state.recoverableSnapshots().constFirst(), state.recoverableSnapshots().size(), now());
    headlineLabel()->setText(lines.headline);
    detailLabel()->setText(lines.detail);
}

} // namespace orvel
