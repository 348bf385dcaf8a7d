/*
 * Wraps the editor column in a tool window and reports its geometry and its end through two
 * callbacks. Moves, resizes and an accepted close all go through frameChanged, while signals for
 * text size and language keep the minimum size and the title current.
 */
#include "app/ui/piano_roll_window/piano_roll_panel.h"

#include "app/app_state.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "base/app_language.h"
#include "base/text_scale.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace orvel {

PianoRollPanel::PianoRollPanel(AppState &app, const EditorPanelHooks &hooks, QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QString::fromLatin1(PianoRollWindowController::kPanelIdentifier));
    setWindowTitle(AppLanguage::shared().localized(QStringLiteral("ピアノロール")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = new PianoRollEditorPanel(app, true, hooks, this);
    layout->addWidget(m_editor);
    applyMinimumSize();
    resize(PianoRollWindowController::kPanelSize);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this,
            &PianoRollPanel::applyMinimumSize);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        setWindowTitle(AppLanguage::shared().localized(QStringLiteral("ピアノロール")));
    });
}

void PianoRollPanel::applyMinimumSize()
{
    setMinimumSize(PianoRollWindowController::minimumWidth(),
                   PianoRollWindowController::kMinimumHeight);
}

void PianoRollPanel::frameChanged()
{
    // The callback stays empty until an owner sets it, and calling an empty std::function throws.
    if (onFrameChanged)
        onFrameChanged();
}

void PianoRollPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    frameChanged();
}

void PianoRollPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    frameChanged();
}

void PianoRollPanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    // The frame goes out before onClosing, so the owner has the last geometry first. deleteLater
    // then destroys the panel from the event loop, once this handler has returned.
    frameChanged();
    if (onClosing)
        onClosing();
    deleteLater();
}

} // namespace orvel
