#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace orvel {

class AppState;
class FloatingPanelLevelKeeper;
class MixerMeterModel;
class MixerView;

// The one mixer panel: a floating tool window over the main window, built on
// first show and deleted when the user closes it, its frame kept under
// "OrvelMixer". It stays out of sight while the home panel shows, and the
// players measure their output only while it is on screen.
class MixerPanelController : public QObject {
    Q_OBJECT

  public:
    static constexpr const char *kPanelIdentifier = "OrvelMixer";

    // The application's controller, made on first use and never destroyed.
    static MixerPanelController &shared();

    explicit MixerPanelController(QObject *parent = nullptr);
    ~MixerPanelController() override;

    // The main window a new panel opens over; none: the active main window,
    // else the first visible one.
    std::function<QWidget *()> mainWindow;

    // Closes a panel on screen, else shows one (a minimised one comes back);
    // nothing while the home panel shows.
    void toggle(AppState &app);
    void show(AppState &app);
    // Orders the panel out while the home panel shows, and back afterwards.
    void followHomeVisibility(AppState &app);

    QWidget *panel() const;
    MixerView *view() const;
    MixerMeterModel &meter() const { return *m_meter; }
    FloatingPanelLevelKeeper *levelKeeper() const { return m_keeper.get(); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *buildPanel(AppState &app);
    void placePanel(QWidget *panel);
    void setMetering(bool on);
    void saveFrame();
    void panelClosing();
    QWidget *findMainWindow() const;

    QPointer<AppState> m_app;
    QPointer<QWidget> m_panel;
    QPointer<MixerView> m_view;
    std::unique_ptr<FloatingPanelLevelKeeper> m_keeper;
    std::unique_ptr<MixerMeterModel> m_meter;
};

} // namespace orvel
