/*
 * Asks for an optional snapshot name and tells the controller to save or to cancel. The controller
 * holds the name: the field starts from its label and writes each edit back, so both agree while
 * the dialog is open. Saving leaves through accept() and the other exits through reject(), so just
 * one of the two controller calls is made.
 */
#include "app/ui/main_window/snapshot_prompt.h"

#include "app/editor_controller/editor_controller.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/scaled_font.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {
SnapshotPrompt::SnapshotPrompt(EditorController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setWindowTitle(text("スナップショットを保存"));
    setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    auto *title = new QLabel(text("スナップショットを保存"), this);
    QFont titleFont = scaledFont(13);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *message =
        new QLabel(text("現在の状態を保存します。手動スナップショットは世代数制限の対象外です。"), this);
    message->setWordWrap(true);
    message->setFont(scaledFont(12));
    m_name = new QLineEdit(m_controller.snapshotLabel(), this);
    m_name->setPlaceholderText(text("名前（任意）"));
    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(text("保存"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(text("キャンセル"), QDialogButtonBox::RejectRole);
    // Return in the name field saves.
    m_save->setDefault(true);
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(m_name);
    column->addWidget(buttons);
    setFixedWidth(320);
    // A window is not given the height its wrapped message needs at its
    // width by itself; without it the message's last line is cut.
    setFixedHeight(column->totalHeightForWidth(320));

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &typed) { m_controller.setSnapshotLabel(typed); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // saveSnapshotFromPrompt() is given no name, so the label has to be in the controller
        // before it is called. The dialog is accepted first and is thus already hidden when the
        // save begins.
        m_controller.setSnapshotLabel(m_name->text());
        accept();
        m_controller.saveSnapshotFromPrompt();
    });
    // Escape, the close box and キャンセル all end here.
    connect(this, &QDialog::rejected, this, [this] { m_controller.cancelSnapshotPrompt(); });
    // Going through reject() lets the button share the cancel call connected to the rejected
    // signal.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace orvel
