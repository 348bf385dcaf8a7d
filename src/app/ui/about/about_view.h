#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace orvel {

// The About window's content: name, version, description and studio credit
// over a scrolling list of credits for NEUTRINO and its voices, the terms
// summary, the notes on distribution, the libraries used and the trademark
// notice. It keeps no state; every text that is looked up follows the
// interface language at once.
class AboutView : public QWidget {
    Q_OBJECT

  public:
    // `showTerms` opens the summary of NEUTRINO's terms of use; without one
    // (that window does not exist yet) its button is disabled.
    explicit AboutView(std::function<void()> showTerms = {}, QWidget *parent = nullptr);

    static constexpr int kWidth = 460;
    static constexpr int kHeight = 540;

    // "Version 1.4.0 (57)".
    static QString versionLine();
};

// Shows the About window: made on first show and kept for the whole
// process, so closing only hides it and the next show brings back the same
// window. `showTerms` is what its terms button opens (taken when the window
// is made).
void showAboutWindow(std::function<void()> showTerms = {});

// The About window once shown, else nothing.
QWidget *aboutWindow();

} // namespace orvel
