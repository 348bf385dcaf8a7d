#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace orvel {

// Keeps a main window's title, modified state and file path in step with
// the open song, and registers the window with the floating panels. Each
// change is applied on the next turn of the event loop; several changes in
// one turn apply once, with the last values.
class WindowConfigurator : public QObject {
    Q_OBJECT

  public:
    explicit WindowConfigurator(QWidget *window);

    // The title a document shows: "Untitled" is the looked-up "無題".
    static QString displayTitle(const QString &documentTitle);
    // The window title: "● " before the title while there are unsaved
    // changes; a long title shortened (MusicDocument::shownTitle).
    static QString windowTitle(const QString &title, bool isDirty);

    void configure(const QString &title, bool isDirty, const std::optional<QString> &filePath);

  private:
    void apply();

    QPointer<QWidget> m_window;
    QString m_title;
    bool m_isDirty = false;
    std::optional<QString> m_filePath;
    bool m_pending = false;
};

} // namespace orvel
