/*
 * Fills a warning strip from the state's two recovery lists and passes its buttons' clicks to the
 * editor controller. Everything visible is set in refresh(), which runs at construction, when
 * either list or the dismissed flag changes, and when the age timer fires. The timer is
 * single-shot: each refresh() stops it and starts it again only while a snapshot is on offer in a
 * banner that is not dismissed. The buttons keep no snapshot of their own and read the first one
 * in the list when clicked.
 */
#include "app/ui/main_window/recovery_banner.h"

#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "base/localized_text.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QLabel>

#include <algorithm>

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
    m_unreadable = new QLabel(this);
    m_unreadable->setWordWrap(true);
    addLine(m_unreadable);
    m_ageTimer.setSingleShot(true);
    connect(&m_ageTimer, &QTimer::timeout, this, &RecoveryBanner::refresh);

    // Looks the candidate up at the time of the click, as the list may have changed since the
    // buttons were made. It returns a copy, which stays valid if the list is replaced while the
    // controller works on it; an empty list makes the click do nothing.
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
                    p == AppState::Property::unreadableRecoveries ||
                    p == AppState::Property::recoveryDismissed)
                    refresh();
            });
    refresh();
}

bool RecoveryBanner::shouldShow() const
{
    const AppState &state = m_controller.appState();
    return !state.recoveryDismissed() &&
           (!state.recoverableSnapshots().isEmpty() || !state.unreadableRecoveries().isEmpty());
}

void RecoveryBanner::refresh()
{
    const AppState &state = m_controller.appState();
    // Stopped before anything else, so that the paths that do not reschedule leave no old timeout
    // pending.
    m_ageTimer.stop();
    setVisible(shouldShow());
    styleLines();
    m_restore->setText(text("復元"));
    m_discard->setText(text("破棄"));
    closeButton()->setAccessibleName(text("復旧バナーを閉じる"));
    const QList<AutoSaveSnapshot> &offers = state.recoverableSnapshots();
    const bool offering = !offers.isEmpty();
    m_restore->setVisible(offering);
    m_discard->setVisible(offering);
    detailLabel()->setVisible(offering);
    const QString unreadable = EditorController::recoveryUnreadableNote(
        state.unreadableRecoveries(), offering ? offers.constFirst().folderPath() : QString());
    if (!offering) {
        // Nothing reads: what could not be read is all there is to say.
        headlineLabel()->setText(unreadable);
        // The note now stands in the headline, and its own line would repeat it. Returning here
        // also leaves the timer off, as no age is shown.
        m_unreadable->setVisible(false);
        return;
    }
    const EditorController::RecoveryBannerText lines =
        EditorController::recoveryBannerText(offers.constFirst(), offers.size(), now());
    headlineLabel()->setText(lines.headline);
    detailLabel()->setText(lines.detail);
    m_unreadable->setText(unreadable);
    m_unreadable->setVisible(!unreadable.isEmpty());
    scheduleAgeRefresh();
}

void RecoveryBanner::scheduleAgeRefresh()
{
    // refresh() sets the texts of a dismissed banner too, but its age need not be kept current.
    if (!shouldShow() || m_controller.appState().recoverableSnapshots().isEmpty())
        return;
    // The age reads in whole seconds under a minute, whole minutes under an
    // hour and so on: the text changes when the next whole unit is reached.
    const qint64 age = std::max<qint64>(
        0, m_controller.appState().recoverableSnapshots().constFirst().date.msecsTo(now()));
    // The wait is what is left of the current unit, plus 20 ms to land just past the change. An
    // age of 12,300 ms waits 1,000 - 300 + 20 = 720 ms; one of 90,000 ms waits 60,000 - 30,000 +
    // 20 = 30,020 ms. A snapshot dated in the future counts as age 0.
    const qint64 unit = age < 60'000 ? 1'000 : age < 3'600'000 ? 60'000 : 3'600'000;
    m_ageTimer.start(int(unit - age % unit + 20));
}

} // namespace orvel
