#pragma once

#include "base/studio_palette.h"

#include <QSizePolicy>
#include <QString>

class QLabel;
class QWidget;

namespace orvel {
class StudioLabel;
}

namespace orvel {

// The rows the guide's sections are made of. Texts are Japanese keys, looked
// up by the rows; symbol names and shortcut keys are shown as written. Every
// size follows the text size, every colour the appearance.
namespace GuideRows {

// The heading that opens a section: symbol and title over a hairline.
QWidget *sectionHeader(const QString &icon, StudioColor tint, const QString &title);
QWidget *paragraph(const QString &text);
// A tinted tip box: symbol beside a wrapping text.
QWidget *callout(const QString &icon, StudioColor tint, const QString &text);
// A term in a fixed column beside its description.
QWidget *termRow(const QString &term, const QString &description);
// A numbered badge beside a bold title over a detail.
QWidget *numberedStep(int number, const QString &title, const QString &detail);
// A tool's symbol beside its name, key cap and detail.
QWidget *toolEntry(const QString &icon, const QString &name, const QString &key,
                   const QString &detail);
// A tool's name beside its key cap (drawn for an empty key too), over its
// detail, without the symbol.
QWidget *toolLabel(const QString &name, const QString &key, const QString &detail);

// A looked-up text in a label that wraps and is laid out so, with its
// object name.
StudioLabel *wrappingLabel(const QString &key, double size, StudioColor color, QWidget *parent,
                           const char *name);

} // namespace GuideRows

} // namespace orvel
