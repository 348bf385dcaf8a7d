#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class StudioLabel;

// The grid of note colours: marks the chosen one, names the colour under
// the pointer, says whose colour it is and offers the voice's own colour
// back. Choosing and resetting are the caller's actions.
class NoteColorPickerView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 260;
    static constexpr int kColumns = 7;
    static constexpr int kSwatch = 26;

    NoteColorPickerView(const QString &selectedHex, const std::optional<QString> &voiceName,
                        std::function<void()> onReset, std::function<void(const QString &)> onSelect,
                        QWidget *parent = nullptr);

    QString headerName() const;
    // The swatch buttons in palette order.
    QList<QWidget *> swatches() const { return m_swatches; }
    QWidget *resetButton() const { return m_reset; }
    QWidget *explanation() const { return m_explanation; }
    void setHoveredHex(const std::optional<QString> &hex);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_selectedHex;
    std::optional<QString> m_hovered;
    StudioLabel *m_name = nullptr;
    QWidget *m_explanation = nullptr;
    QWidget *m_reset = nullptr;
    QList<QWidget *> m_swatches;
};

} // namespace orvel
