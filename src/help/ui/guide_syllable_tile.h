#pragma once

#include <QWidget>

namespace orvel {

// One syllable of the lyrics example: the character, bold and white, on an
// accent tile 26 points high. The tile at position 3, the long-vowel bar,
// is wider and paler than the syllables before it. Only the character grows
// with the text size.
class GuideSyllableTile : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 26;
    static constexpr int kWidth = 44;
    static constexpr int kStretchWidth = 72;
    static constexpr int kStretchPosition = 3;
    static constexpr double kCharacterSize = 13;

    GuideSyllableTile(int position, const QString &character, QWidget *parent = nullptr);

    static int widthAt(int position)
    {
        return position == kStretchPosition ? kStretchWidth : kWidth;
    }
    static double fillOpacityAt(int position) { return position == kStretchPosition ? 0.55 : 1.0; }

    int position() const { return m_position; }
    QString character() const { return m_character; }
    // The character's font at the current text size.
    QFont characterFont() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int m_position;
    QString m_character;
};

} // namespace orvel
