#pragma once

#include <QString>

class QWidget;

namespace orvel {

class GuideDemoClock;

// The guide's fixed figures, each built from the constant tables of
// GuideFigures. Texts are looked up by the labels; symbol names, file
// extensions, NEUTRINO's switches and the "before" examples are shown as
// written.
namespace GuideFigureViews {

QWidget *neutrinoFlow();
// The table of importable files, clipped to its rounded frame.
QWidget *fileTypeTable();
QWidget *cleanupExamples();
// The pitch sketch card over its two-item legend.
QWidget *f0Sketch();
// The button-roles diagram: three columns of rows and a note, on a card.
QWidget *buttonRolesDiagram();

QWidget *iconRow(const QString &symbol, const QString &label);
QWidget *logoRow(const QString &label);
QWidget *glyphRow(const QString &glyph, const QString &label);

// A figure or demo by its name in the content files; null for another name.
QWidget *named(const QString &name, GuideDemoClock *clock = nullptr);

} // namespace GuideFigureViews

} // namespace orvel
