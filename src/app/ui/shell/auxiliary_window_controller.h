#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvel {

// One auxiliary window (settings, parameters, user guide, terms summary):
// the first show builds it, a later show brings the same window forward
// (out of the minimised state too), and closing it forgets it, so the next show builds it afresh.
class AuxiliaryWindowController {
  public:
    struct Spec {
        QString titleKey; // looked up when the window is made
        bool titleFollowsLanguage = false;
        QString identifier; // empty: none
        QSize contentSize;
        QSize minimumSize;
        bool minimisable = true;
        bool resizable = true;
    };
    using ContentFactory = std::function<QWidget *()>;

    AuxiliaryWindowController(Spec spec, ContentFactory content);

    void show();
    QWidget *window() const { return m_window; }
    // The window's content of the given type while the window is open.
    template <typename View> View *content() const
    {
        return m_window ? m_window->findChild<View *>() : nullptr;
    }

  private:
    Spec m_spec;
    ContentFactory m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
