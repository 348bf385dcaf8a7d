#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QSettings;

namespace orvel {

class StudioButton;
class StudioLabel;

// The settings' "AI と繋ぐ" card: the switch of the AI command channel,
// stored as the user default the next start and the bridge read, and for
// each AI client the one shell line that registers the bridge, with a copy
// button.
class AIConnectCard : public QWidget {
    Q_OBJECT

  public:
    struct Environment {
        std::shared_ptr<QSettings> defaults;
        // Starts the channel now (no readiness grace); whether it runs.
        std::function<bool()> switchOn;
        std::function<void()> switchOff;
        QString bridgePath;
        // The application's channel over the user defaults.
        static Environment standard();
    };

    explicit AIConnectCard(Environment environment = Environment::standard(),
                           QWidget *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    bool hasFailed() const { return m_failed; }
    const std::optional<QString> &copied() const { return m_copied; }
    QCheckBox *toggle() const { return m_switch; }
    QWidget *failureRow() const { return m_failureRow; }
    // The copy buttons, one per client row, in order.
    const QList<StudioButton *> &copyButtons() const { return m_copyButtons; }

    void setSwitch(bool on);
    void copy(int row);

  private:
    void relabel();

    Environment m_env;
    bool m_enabled = false;
    bool m_failed = false;
    std::optional<QString> m_copied;
    QCheckBox *m_switch;
    QWidget *m_failureRow;
    QList<std::pair<QString, QString>> m_rows; // client, line
    QList<StudioButton *> m_copyButtons;
};

} // namespace orvel
