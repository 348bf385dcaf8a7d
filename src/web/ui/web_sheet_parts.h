#pragma once

#include "base/studio_palette.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <functional>

class QBoxLayout;

namespace orvel {

// Pieces the web-service sheets share.
namespace WebSheetParts {

// The sheet title (title3: fixed 15-point bold, not scaled).
QLabel *title(const QString &key, QWidget *parent);
// A read-only plain-text box for text that came from outside or from a
// report: never read as rich text.
QPlainTextEdit *plainTextBox(const QString &text, double baseSize, bool monospace, QWidget *parent);
// Return and Escape on the sheet's window run these (none: nothing).
void bindKeys(QWidget *sheet, std::function<void()> onReturn, std::function<void()> onEscape);
// The font size of a base size at the current text size, rounded.
double textSize(double base);

} // namespace WebSheetParts

} // namespace orvel
