/*
 * Builds a message box from the alert's style, texts and buttons, blocks in exec() until it is
 * answered, and maps the pressed button back to the alert's accept or reject role.
 */
#include "validation/ui/issues_alert_runner.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace orvel {

IssuesAlert::Role execIssuesAlert(const IssuesAlert &alert, QWidget *parent)
{
    QMessageBox box(parent);
    box.setIcon(alert.style == IssuesAlert::Style::warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    QPushButton *escape = nullptr;
    bool first = true;
    for (const IssuesAlert::Button &button : alert.buttons) {
        const bool accept = button.role == IssuesAlert::Role::accept;
        QPushButton *added = box.addButton(button.text, accept ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (first)
            box.setDefaultButton(added);
        // With several rejecting buttons the last one added answers Escape.
        if (!accept)
            escape = added;
        first = false;
    }
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // clickedButton() may be null, which counts as a rejection; otherwise the box's own role
    // decides, whichever button was added.
    if (clicked && box.buttonRole(clicked) == QMessageBox::AcceptRole)
        return IssuesAlert::Role::accept;
    return IssuesAlert::Role::reject;
}

} // namespace orvel
