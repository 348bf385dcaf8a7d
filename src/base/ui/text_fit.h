#pragma once

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace orvel {

// Texts shortened to a width, and the record the text-fit check reads.
//
// An interface text is meant to fit its frame at every text size and in
// every language; when it does not, `elided` still shortens it (a one-line
// row must stay one line) and, while the record is on, notes the cut, so the
// check that walks every view (tools/screenshots) lists it. A text a view
// shortens by design, a path shortened in the middle or a name of any length
// cut at its end, goes through `shortened`, which is never noted.
namespace TextFit {

QString elided(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode, int width,
               const QWidget *view);
QString elided(const QFontMetricsF &metrics, const QString &text, Qt::TextElideMode mode,
               qreal width, const QWidget *view);

QString shortened(const QFontMetrics &metrics, const QString &text, Qt::TextElideMode mode,
                  int width);
QString shortened(const QFontMetricsF &metrics, const QString &text, Qt::TextElideMode mode,
                  qreal width);

// Notes that `view` showed `text`, `needed` wide, in `given` (a cut when
// needed > given); for views that shorten a text by rules of their own.
void noteFit(const QWidget *view, const QString &text, qreal needed, qreal given);

// The width a window needs for the window manager to write `title` whole in
// its title bar: the title in the title-bar font, and room beside it for the
// window's icon and buttons.
int titleBarWidth(const QString &title);

// A view whose texts cross its edges as its content scrolls under them (a
// canvas, a ruler): what lies past an edge is scrolled away, not cut.
void markScrolling(QWidget *view);
bool isScrolling(const QWidget *view);

// A view that draws a text cut on purpose, by its own clip.
void markCutOnPurpose(QWidget *view);
bool isCutOnPurpose(const QWidget *view);

struct Cut {
    QPointer<QWidget> view;
    QString text;
    qreal needed = 0;
    qreal given = 0;
};

// The record is off in the application and in the tests.
void setRecording(bool on);
bool isRecording();
// The cuts noted since the last clear and not mended since: a text noted
// again at a width where it fits is taken off the list.
QList<Cut> recordedCuts();
void clearRecord();

} // namespace TextFit

} // namespace orvel
