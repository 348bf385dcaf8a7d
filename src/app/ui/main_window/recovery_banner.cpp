#include "app/ui/main_window/recovery_banner.h"

#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {
RecoveryBanner::RecoveryBanner(EditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(10);

    m_icon = new QLabel(this);
    row->addWidget(m_icon);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_headline = new QLabel(this);
    m_headline->setWordWrap(true);
    m_detail = new QLabel(this);
    lines->addWidget(m_headline);
    lines->addWidget(m_detail);
    row->addLayout(lines, 1);

    m_restore = new StudioButton(QString(), StudioButton::Kind::Primary, this);
    m_discard = new StudioButton(QString(), StudioButton::Kind::Standard, this);
    m_close = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::Standard, this);
    m_close->setLabelFrame(QSize(18, 18));
    attachStudioTooltip(m_close, [] { return text("閉じる（破棄せず次回も提示）"); });
    row->addWidget(m_restore);
    row->addWidget(m_discard);
    row->addWidget(m_close);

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
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_controller.dismissRecoveryBanner(); });

    connect(&m_controller.appState(), &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::recoverableSnapshots ||
            p == AppState::Property::recoveryDismissed)
            refresh();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { refresh(); });
    // The lines' fonts are set, not drawn: a new text size sets them again.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { refresh(); });
    followTextScale(this);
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
    const QColor warning = StudioLook::color(StudioColor::StudioWarning);
    const double iconPoints = TextScale::shared().fontSize(17);
    m_icon->setPixmap(studioSymbol(QStringLiteral("arrow.clockwise.circle.fill"), warning, iconPoints,
                                   devicePixelRatioF()));
    QFont headline = scaledFont(13);
    headline.setBold(true);
    m_headline->setFont(headline);
    m_headline->setStyleSheet(QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioText).name()));
    m_detail->setFont(scaledFont(12));
    m_detail->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioTextSecondary).name()));
    m_restore->setText(text("復元"));
    m_discard->setText(text("破棄"));
    m_close->setAccessibleName(text("復旧バナーを閉じる"));
    if (state.recoverableSnapshots().isEmpty())
        return;
    const EditorController::RecoveryBannerText lines = EditorController::recoveryBannerText(
        state.recoverableSnapshots().constFirst(), state.recoverableSnapshots().size(), now());
    m_headline->setText(lines.headline);
    m_detail->setText(lines.detail);
}

void RecoveryBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = StudioLook::color(StudioColor::StudioWarning);
    fill.setAlphaF(0.1f);
    p.fillRect(rect(), fill);
}

} // namespace orvel
