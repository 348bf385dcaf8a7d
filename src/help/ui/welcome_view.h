#pragma once

#include "help/welcome_model.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace orvel {

class AppState;
class StudioButton;

// The first-run screen that gets a NEUTRINO folder into the settings: the
// folder the detection found with a short check of its contents, or the
// ways to get one (download, choose by hand, search again), or the set-up
// of a shipped engine; a link to the terms summary and "あとで". It draws
// its model and passes the buttons' clicks to it.
class WelcomeView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 580;

    WelcomeView(AppState &state, WelcomeModel::Services services, QWidget *parent = nullptr);

    WelcomeModel &model() { return *m_model; }
    // The terms sheet while it is up, else nothing.
    QDialog *licenseSheet() const { return m_sheet; }

    // The standard services: the user's home folder, the folder panel and
    // the desktop's browser. The panel is Qt's own, so its button reads as
    // the screen says.
    static WelcomeModel::Services standardServices(QWidget *panelParent);

  protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *makeHeader();
    QWidget *makeFooter();
    void rebuild();
    QWidget *makeMainCard();
    QWidget *makeBuiltInCard();
    QWidget *makeDetectedCard();
    QWidget *makeNotFoundCard();
    QWidget *makeCandidateList();
    void syncLicenseSheet();
    void pressDefault();

    std::unique_ptr<WelcomeModel> m_model;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    StudioButton *m_laterButton = nullptr;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QDialog> m_sheet;
};

// The welcome screen as a sheet's content; `onFinished` runs once, when the
// user is done (a folder taken, "あとで", or "はじめる" after the set-up).
QWidget *makeWelcomeView(AppState &state, std::function<void()> onFinished);

} // namespace orvel
