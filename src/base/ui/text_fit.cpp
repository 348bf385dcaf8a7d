#include "base/ui/text_fit.h"

#include <QApplication>
#include <QHash>
#include <QtMath>
#include <QVariant>

#include <algorithm>

namespace orvel::TextFit {

namespace {

struct TextFitRecord {
    bool on = false;
    QHash<QPair<const QWidget *, QString>, Cut> cuts;
};

TextFitRecord &textFitRecord()
{
    static TextFitRecord record;
    return record;
}

constexpr const char *kScrollingProperty = "orvelTextScrolls";
constexpr const char *kCutOnPurposeProperty = "orvelTextCutOnPurpose";

} // namespace

void noteFit(const QWidget *view, const QString &text, qreal needed, qreal given)
{
    TextFitRecord &record = textFitRecord();
    if (!record.on || !view)
        return;
    const QPair<const QWidget *, QString> key(view, text);
    // Half a pixel for rounding between the measure and the drawing.
    if (needed <= given + 0.5) {
        record.cuts.remove(key);
        return;
    }
    record.cuts.insert(key,
                       Cut{QPointer<QWidget>(const_cast<QWidget *>(view)), text, needed, given});
}

namespace {

// Whether the text was cut is what the shortening did, not the whole-pixel
// advance: a text a fraction of a pixel wider than its room is shortened
// though its rounded advance fits.
void noteShortening(const QWidget *view, const QString &text, const QString &shown, qreal advance,
                    qreal given)
{
    if (shown == text)
        noteFit(view, text, std::min(advance, given), given);
    else
        noteFit(view, text, std::max(advance, given + 1), given);
}

} // namespace

QString elided(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode, int width,
               const QWidget *view)
{
    const QString shown = metrics.elidedText(text, mode, width);
    if (textFitRecord().on)
        noteShortening(view, text, shown, metrics.horizontalAdvance(text), width);
    return shown;
}

QString elided(const QFontMetricsF &metrics, const QString &text, Qt::TextElideMode mode,
               qreal width, const QWidget *view)
{
    const QString shown = metrics.elidedText(text, mode, width);
    if (textFitRecord().on)
        noteShortening(view, text, shown, metrics.horizontalAdvance(text), width);
    return shown;
}

QString shortened(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode,
                  int width)
{
    return metrics.elidedText(text, mode, width);
}

QString shortened(const QFontMetricsF &metrics, const QString &text, Qt::TextElideMode mode,
                  qreal width)
{
    return metrics.elidedText(text, mode, width);
}

int titleBarWidth(const QString &title)
{
    // The window managers draw the icon and up to three buttons beside the
    // title (about 110 pixels in the common themes), often in a bolder or
    // larger face than Qt's own guess for the title font.
    constexpr int kDecorations = 130;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return qCeil(QFontMetricsF(font).horizontalAdvance(title)) + kDecorations;
}

void markScrolling(QWidget *view)
{
    view->setProperty(kScrollingProperty, true);
}

bool isScrolling(const QWidget *view)
{
    return view && view->property(kScrollingProperty).toBool();
}

void markCutOnPurpose(QWidget *view)
{
    view->setProperty(kCutOnPurposeProperty, true);
}

bool isCutOnPurpose(const QWidget *view)
{
    return view && view->property(kCutOnPurposeProperty).toBool();
}

void setRecording(bool on)
{
    textFitRecord().on = on;
    if (!on)
        textFitRecord().cuts.clear();
}

bool isRecording()
{
    return textFitRecord().on;
}

QList<Cut> recordedCuts()
{
    QList<Cut> cuts;
    for (const Cut &cut : std::as_const(textFitRecord().cuts))
        if (cut.view)
            cuts.append(cut);
    return cuts;
}

void clearRecord()
{
    textFitRecord().cuts.clear();
}

} // namespace orvel::TextFit
