/*
 * Asks the user questions in modal message boxes and file dialogs and hands the answer back to the
 * caller. Questions are built by makeWarning and shown by run; file dialogs are built and shown by
 * runPanel. Both do the actual showing through the replaceable functions runBox and runFileDialog,
 * and both record the open dialog in m_open, which bringOpenPromptToFront uses. An answer to a
 * question is the position of the pressed button in the list the caller passed.
 */
#include "editor/ui/dialog_user_prompts.h"

#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "base/localized_text.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/text_fit.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include <utility>

namespace orvel {
namespace {

// Turns the pressed button into its index, using the properties that makeWarning stored. When no
// button with an index was pressed, the stored escape value is the answer.
int execBox(QMessageBox &box)
{
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked->property("orvelIndex").isValid())
        return clicked->property("orvelIndex").toInt();
    return box.property("orvelEscape").toInt();
}

} // namespace

DialogUserPrompts::DialogUserPrompts(QWidget *parent) : m_parent(parent)
{
    // These defaults block until the user answers. Any replacement must keep the same contract: a
    // button index for a box, and a path or nothing for a file dialog.
    runBox = execBox;
    runFileDialog = [](QFileDialog &dialog) -> std::optional<QString> {
        // Cancelling and accepting without a selection both count as no choice. This also keeps
        // constFirst below from running on an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    };
}

std::unique_ptr<QMessageBox> DialogUserPrompts::makeWarning(QWidget *parent, const QString &title,
                                                            const QString &message,
                                                            const QString &informativeText,
                                                            const QList<Button> &buttons, int escape)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    // Callers may leave the title empty; the message then serves as the title, and also sets the
    // width reserved at the end.
    box->setWindowTitle(title.isEmpty() ? message : title);
    box->setText(message);
    box->setInformativeText(informativeText);
    // Window modality blocks the parent's window, so it is set only when there is a parent.
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    QList<QAbstractButton *> made;
    for (const Button &button : buttons) {
        QAbstractButton *added = box->addButton(button.text, button.role);
        // The size is read before the button is appended, so the first button gets 0, the second
        // 1, and so on.
        added->setProperty("orvelIndex", int(made.size()));
        made.append(added);
    }
    // The first button answers the Enter key, so the order of the list matters. An escape index
    // outside the list, such as -1, assigns no escape button.
    if (!made.isEmpty()) {
        box->setDefaultButton(qobject_cast<QPushButton *>(made.constFirst()));
        if (escape >= 0 && escape < made.size())
            box->setEscapeButton(made[escape]);
    }
    // Stored even when it matches no button, so execBox can still return it.
    box->setProperty("orvelEscape", escape);
    // A short question makes a narrow box, and its title, the same question,
    // would be shortened in the title bar: the box is made as wide as the
    // title needs. (The box lays itself out to the minimum of its grid.)
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(TextFit::titleBarWidth(box->windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int DialogUserPrompts::ask(const QString &title, const QString &message,
                           const QString &informativeText, const QList<Button> &buttons, int escape)
{
    std::unique_ptr<QMessageBox> box =
        makeWarning(m_parent, title, message, informativeText, buttons, escape);
    return run(*box);
}

int DialogUserPrompts::run(QMessageBox &box)
{
    // A prompt can open while another is up. The outer one is put back afterwards, and as a
    // guarded pointer it reads null if it was destroyed in the meantime.
    const QPointer<QWidget> outer = std::exchange(m_open, &box);
    const int answer = runBox(box);
    m_open = outer;
    return answer;
}

// The title doubles as the window title, with the message as the main text. The answer is ignored,
// as there is only one button.
void DialogUserPrompts::inform(const QString &title, const QString &message)
{
    ask(title, title, message, {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0);
}

void DialogUserPrompts::note(const QString &title, const QString &message)
{
    // Unlike inform, this puts the title in the main text and the message in the smaller text
    // below. The box is built here rather than through ask so that the warning icon can be
    // replaced before it is shown.
    std::unique_ptr<QMessageBox> box = makeWarning(
        m_parent, title, title, message, {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0);
    box->setIcon(QMessageBox::Information);
    run(*box);
}

UserPrompts::ThreeWayAnswer DialogUserPrompts::askThreeWay(const ThreeWayWarning &warning)
{
    // The case numbers below follow the order of this list. Escape is 2, the cancel button, and
    // anything other than 0 or 1 also counts as cancel, so neither action is taken by accident.
    const int answer = ask(warning.message, warning.message, warning.informativeText,
                           {{warning.firstButton, QMessageBox::AcceptRole},
                            {warning.secondButton, QMessageBox::DestructiveRole},
                            {warning.cancelButton, QMessageBox::RejectRole}},
                           2);
    switch (answer) {
    case 0:
        return ThreeWayAnswer::first;
    case 1:
        return ThreeWayAnswer::second;
    default:
        return ThreeWayAnswer::cancel;
    }
}

void DialogUserPrompts::showBusyAlert(const BusyAlert &alert)
{
    ask(alert.message, alert.message, alert.informativeText,
        {{alert.button, QMessageBox::AcceptRole}}, 0);
}

std::optional<QString> DialogUserPrompts::runPanel(const FilePanel &panel, bool save)
{
    QFileDialog dialog(m_parent);
    dialog.setWindowModality(Qt::WindowModal);
    prepareFilePanel(dialog, panel.message);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(panel.nameFilters);
    if (!panel.nameFilters.isEmpty())
        dialog.selectNameFilter(panel.nameFilters.constFirst());
    if (!panel.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    // The suffix is added to a typed name that has none. It and the proposed name matter only when
    // saving.
    if (save) {
        dialog.setDefaultSuffix(panel.defaultSuffix);
        dialog.selectFile(panel.proposedName);
    }
    const QPointer<QWidget> outer = std::exchange(m_open, &dialog);
    const std::optional<QString> chosen = runFileDialog(dialog);
    m_open = outer;
    // Only a real choice is noted; cancelling leaves the shared folder record as it was.
    if (chosen)
        FilePanelFolder::shared().noteChosenFile(*chosen);
    return chosen;
}

std::optional<QString> DialogUserPrompts::chooseFileToOpen(const FilePanel &panel)
{
    return runPanel(panel, false);
}

std::optional<QString> DialogUserPrompts::chooseFileToSave(const FilePanel &panel)
{
    return runPanel(panel, true);
}

void DialogUserPrompts::bringOpenPromptToFront()
{
    // Does nothing without a visible prompt, including when the dialog is already gone.
    if (!m_open || !m_open->isVisible())
        return;
    // The parent's window is restored and raised first, so the prompt raised after it ends up on
    // top and gets the focus.
    if (QWidget *parent = m_open->parentWidget()) {
        QWidget *window = parent->window();
        if (window->isMinimized())
            window->showNormal();
        window->raise();
    }
    m_open->raise();
    m_open->activateWindow();
}

bool DialogUserPrompts::confirmReplace(const QString &path)
{
    const QString message = AppLanguage::shared().localizedFormat(
        QStringLiteral("「%@」はすでにあります。置き換えますか？"),
        {FormatArg(QFileInfo(path).fileName())});
    // Index 0 is the replace button, so only pressing that gives true. Escape is 1, so dismissing
    // the box means the file is not replaced.
    return ask(message, message, {},
               {{text("置き換える"), QMessageBox::DestructiveRole},
                {text("キャンセル"), QMessageBox::RejectRole}},
               1) == 0;
}

} // namespace orvel
