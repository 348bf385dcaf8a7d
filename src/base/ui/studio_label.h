#pragma once

#include "base/studio_palette.h"

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <array>

namespace orvel {

// A text in a palette colour at a base size scaled by the text size. A
// looked-up label holds its Japanese key and shows it in the interface
// language, relabelling itself when the language changes; a plain one shows
// its text as written. Theme and text-size changes apply at once.
class StudioLabel : public QLabel {
    Q_OBJECT

  public:
    enum class Text { LookedUp, AsWritten };

    StudioLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                QWidget *parent = nullptr);

    void setWeight(QFont::Weight weight);
    void setItalic(bool italic);
    void setFamilyHint(QFont::StyleHint hint);
    void setLetterSpacing(double points);
    void setUpperCase(bool upper);
    void setColorRole(StudioColor color);
    // The text colour at an opacity (1: as the palette gives it).
    void setColorOpacity(double opacity);
    void setSource(const QString &text);

    double baseSize() const { return m_baseSize; }
    // The text as given: the Japanese key of a looked-up label.
    QString source() const { return m_source; }
    bool isLookedUp() const { return m_kind == Text::LookedUp; }
    StudioColor colorRole() const { return m_color; }
    double colorOpacity() const { return m_colorOpacity; }

    // A wrapped text's height at a width is worked out once per text, font
    // and margins: a layout pass asks each label several times over.
    int heightForWidth(int width) const override;

  private:
    void refresh();

    // What a wrapped text's height depends on besides the width.
    struct HeightKey {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = -1;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::PlainText;

        bool operator==(const HeightKey &) const = default;
    };
    struct KnownHeight {
        int width = -1;
        int height = 0;
    };
    mutable HeightKey m_heightKey;
    mutable std::array<KnownHeight, 4> m_knownHeights{};
    mutable std::size_t m_nextKnownHeight = 0;

    QString m_source;
    Text m_kind;
    double m_baseSize;
    StudioColor m_color;
    QFont::Weight m_weight = QFont::Normal;
    bool m_italic = false;
    QFont::StyleHint m_hint = QFont::AnyStyle;
    double m_letterSpacing = 0;
    bool m_upper = false;
    double m_colorOpacity = 1.0;
};

} // namespace orvel
