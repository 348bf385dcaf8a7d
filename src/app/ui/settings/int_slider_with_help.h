#pragma once

#include <QSlider>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

class HelpButton;
class StudioLabel;

// A horizontal slider with a thin upright mark at one value (the zero of a
// range that spans both signs).
class ZeroMarkSlider : public QSlider {
    Q_OBJECT

  public:
    explicit ZeroMarkSlider(QWidget *parent = nullptr);
    void setZeroMark(std::optional<int> value);
    std::optional<int> zeroMark() const { return m_zeroMark; }
    // The mark's centre as a fraction of the slider's width; none without a
    // mark or over a range of one value.
    std::optional<double> zeroMarkFraction() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    std::optional<int> m_zeroMark;
};

// An integer setting as a slider: title, the current value with its unit,
// a help button, and the slider over the range. The value shown is the
// stored one, also when it lies outside the range, until the slider moves.
class IntSliderWithHelp : public QWidget {
    Q_OBJECT

  public:
    struct Binding {
        std::function<int64_t()> get;
        std::function<void(int64_t)> set;
    };

    // `title` is shown as given; `unitKey` and the help texts are looked up.
    IntSliderWithHelp(const QString &title, Binding binding, int lower, int upper,
                      const QString &unitKey, std::optional<int> zeroMark,
                      const QString &helpTitleKey, const QString &helpTextKey,
                      QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Reads the stored value again.
    void refresh();
    // The value text: "-12 半音", "4 スレッド", "0".
    static QString valueText(int64_t value, const QString &unit);

    ZeroMarkSlider *slider() const { return m_slider; }
    StudioLabel *valueLabel() const { return m_value; }
    HelpButton *helpButton() const { return m_help; }

  private:
    void showValue();

    Binding m_binding;
    QString m_unitKey;
    StudioLabel *m_title;
    StudioLabel *m_value;
    HelpButton *m_help;
    ZeroMarkSlider *m_slider;
    bool m_refreshing = false;
};

} // namespace orvel
