#pragma once

#include <QSet>
#include <QSize>
#include <QString>

#include <optional>

namespace orvel {

// Names the application's windows and messages are known by.
namespace AuxiliaryWindows {

// Windows whose typing never reaches the editor's key map.
inline constexpr const char *kParametersIdentifier = "orvel.window.parameters";
inline constexpr const char *kSynthesisLogIdentifier = "orvel.window.synthesisLog";
inline constexpr const char *kSettingsIdentifier = "orvel.window.settings";

const QSet<QString> &auxiliaryWindowIdentifiers();

// What the menus ask every main window to show.
inline constexpr const char *kShowTutorial = "orvel.showTutorial";
inline constexpr const char *kShowFeedback = "orvel.showFeedback";
inline constexpr const char *kCheckUpdate = "orvel.checkUpdate";
inline constexpr const char *kShowIntro = "orvel.showIntro";

// The settings window's content size on a screen whose visible area is
// `screen`: as large as 820 × 760 allows with room around it, never below
// 660 × 420; 820 × 760 without a screen.
QSize settingsContentSize(const std::optional<QSize> &screen);

inline constexpr QSize kSettingsMinimumSize{660, 420};

} // namespace AuxiliaryWindows

} // namespace orvel
