#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// The user's choice between the dark and the light look; dark unless the
// user chose light. The application does not follow the desktop's
// appearance. Applying the choice to the windows is the views' business
// (applyTheme in src/base/ui), which listens to modeAssigned.
class ThemePreference : public QObject {
    Q_OBJECT

  public:
    enum class Mode { Light, Dark };

    // The application's one instance over the user defaults; created on
    // first use, never destroyed. Creation neither writes nor applies.
    static ThemePreference &shared();

    explicit ThemePreference(std::shared_ptr<QSettings> defaults, QObject *parent = nullptr);
    ~ThemePreference() override;

    Mode mode() const { return m_mode; }
    // Stores the raw value on every assignment; modeChanged only for a new
    // value; modeAssigned always (so the look is applied again).
    void setMode(Mode mode);

    static QString rawValue(Mode mode);
    static std::optional<Mode> fromRawValue(const QString &raw);
    static QList<Mode> allCases();

    static constexpr const char *kSettingsKey = "orvel.theme";

  Q_SIGNALS:
    void modeChanged(orvel::ThemePreference::Mode mode);
    void modeAssigned(orvel::ThemePreference::Mode mode);

  private:
    std::shared_ptr<QSettings> m_defaults;
    Mode m_mode = Mode::Dark;
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::ThemePreference::Mode)
