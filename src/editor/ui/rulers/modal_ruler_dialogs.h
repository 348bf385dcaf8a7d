#pragma once

#include "editor/rulers/ruler_dialogs.h"

#include <QPointer>

class QWidget;

namespace orvel {

// The ruler's questions as modal dialogs over a parent widget.
class ModalRulerDialogs : public RulerDialogs
{
public:
    explicit ModalRulerDialogs(QWidget *parent) : m_parent(parent) {}

    std::optional<QString> askTempo(bool isNew, const QString &shownText) override;
    std::optional<TimeSignatureAnswer> askTimeSignature(const QString &numeratorText, int64_t denominator) override;
    std::optional<KeySignatureAnswer> askKeySignature(std::optional<qsizetype> selected) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace orvel
