#pragma once

#include <QWidget>

class QVBoxLayout;

namespace orvel {

class HelpButton;
class StudioLabel;

// A titled card of the synthesis parameters window: the title (shown as
// given, already translated) with an optional help button, over the content
// on a rounded card.
class ParameterSection : public QWidget {
    Q_OBJECT

  public:
    // The help button appears only when both help keys are given.
    ParameterSection(const QString &titleKey, const QString &helpTitleKey,
                     const QString &helpTextKey, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return m_content; }
    StudioLabel *titleLabel() const { return m_title; }
    HelpButton *helpButton() const { return m_help; }

  private:
    StudioLabel *m_title;
    HelpButton *m_help = nullptr;
    QVBoxLayout *m_content;
};

} // namespace orvel
