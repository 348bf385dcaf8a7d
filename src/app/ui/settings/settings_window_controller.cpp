/*
 * Keeps a single settings window alive and builds a new one when none exists or the old one has
 * closed. show() leaves the home panel, stores the state and passes a content factory to the
 * auxiliary window controller; window() and view() then look into that controller and return null
 * before the first show(). The factory reads m_state and m_services through this, so the
 * controller object must outlive its window.
 */
#include "app/ui/settings/settings_window_controller.h"

#include "app/app_state.h"
#include "app/auxiliary_windows.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvel {

SettingsWindowController::SettingsWindowController(ServicesFactory services)
    : m_services(std::move(services))
{
}

SettingsWindowController &SettingsWindowController::shared()
{
    static SettingsWindowController controller;
    return controller;
}

AuxiliaryWindowController::Spec SettingsWindowController::spec()
{
    std::optional<QSize> screen;
    // With no primary screen the size stays empty, and settingsContentSize() decides without it.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry().size();
    AuxiliaryWindowController::Spec spec;
    spec.titleKey = QStringLiteral("設定");
    spec.titleFollowsLanguage = true;
    spec.identifier = QString::fromLatin1(AuxiliaryWindows::kSettingsIdentifier);
    spec.contentSize = AuxiliaryWindows::settingsContentSize(screen);
    spec.minimumSize = AuxiliaryWindows::kSettingsMinimumSize;
    return spec;
}

void SettingsWindowController::show(AppState &state)
{
    if (state.showHome())
        state.setShowHome(false);
    // A closed window is made again, sized for the screen of the moment.
    if (!m_window || !m_window->window()) {
        // Set before the factory is handed over, because the factory dereferences it.
        m_state = &state;
        m_window = std::make_unique<AuxiliaryWindowController>(spec(), [this]() -> QWidget * {
            return new NEUTRINOSettingsView(*m_state, m_services
                                                          ? m_services()
                                                          : NEUTRINOSettingsView::Services::standard());
        });
    }
    m_window->show();
}

QWidget *SettingsWindowController::window() const
{
    return m_window ? m_window->window() : nullptr;
}

NEUTRINOSettingsView *SettingsWindowController::view() const
{
    return m_window ? m_window->content<NEUTRINOSettingsView>() : nullptr;
}

} // namespace orvel
