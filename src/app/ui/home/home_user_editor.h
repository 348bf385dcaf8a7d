#pragma once

#include <QSettings>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace orvel {

class StudioButton;

// The content of the name-and-icon popover: the name field, which writes
// the user default on every edit (QSettings sends no change signal, so the
// editor reports each edit itself), the icon buttons and the note that
// both stay on this computer.
class HomeUserEditor : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kFieldWidth = 240;

    explicit HomeUserEditor(std::shared_ptr<QSettings> defaults, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_field; }
    StudioButton *chooseButton() const { return m_choose; }
    StudioButton *removeButton() const { return m_remove; }

    // Shows the remove button only while the user has an icon.
    void refreshIcon();
    double titleFontSize() const;
    double noteFontSize() const;

  Q_SIGNALS:
    void nameEdited(const QString &name);
    void chooseIconRequested();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void refreshTexts();

    std::shared_ptr<QSettings> m_defaults;
    QLabel *m_title;
    QLineEdit *m_field;
    StudioButton *m_choose;
    StudioButton *m_remove;
    QLabel *m_note;
};

} // namespace orvel
