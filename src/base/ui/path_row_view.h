#pragma once

#include <QWidget>

#include <functional>

namespace orvel {

class StudioButton;
class StudioLabel;

// A labelled file path with a browse button. Choosing a file and setting the
// new path is the caller's work (onBrowse, then setPath).
class PathRowView : public QWidget {
    Q_OBJECT

  public:
    PathRowView(const QString &label, const QString &path, const QString &placeholder,
                std::function<void()> onBrowse, QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }

    // The text shown in the field: the path shortened in the middle to fit
    // `width` pixels, or the placeholder while the path is empty.
    QString shownText(int width) const;
    StudioLabel *fieldLabel() const { return m_field; }
    StudioButton *browseButton() const { return m_browse; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void refreshField();

    QString m_path;
    QString m_placeholder;
    StudioLabel *m_field;
    StudioButton *m_browse;
    QWidget *m_box;
};

} // namespace orvel
