/*
 * Gets one picture path and passes it with the save action to UserImageAdjustPresenter, which does
 * the decoding and cropping. The path comes from a file dialog, or from the answer function when
 * one is set, in which case no dialog is created. Without a path nothing further happens.
 */
#include "editor/ui/pictures/user_image_chooser.h"

#include "base/app_language.h"
#include "base/ui/file_panel_dialog.h"
#include "editor/ui/pictures/picture_alert.h"
#include "editor/ui/pictures/picture_files.h"
#include "editor/ui/pictures/user_image_adjust_presenter.h"

#include <QFileDialog>

namespace orvel {

namespace {

// Returned by reference, so the setter and the chooser share one answer; it starts as an empty
// function, which means the dialog is used.
UserImageFileAnswer &fileAnswer()
{
    static UserImageFileAnswer answer;
    return answer;
}

} // namespace

void setUserImageFileAnswerForTesting(UserImageFileAnswer answer)
{
    fileAnswer() = std::move(answer);
}

void chooseUserImage(UserImageShape shape, const QString &title,
                     UserImageAdjustSheet::SaveAction onSave)
{
    if (fileAnswer()) {
        if (const auto path = fileAnswer()(); path && !path->isEmpty())
            UserImageAdjustPresenter::present(*path, shape, title, std::move(onSave));
        return;
    }
    QWidget *host = pictureHostWindow();
    auto *dialog = new QFileDialog(host);
    prepareFilePanel(*dialog, AppLanguage::shared().localized(
                                  QStringLiteral("絵を選んでください（このコンピューターの中にだけ置きます）")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(userPictureFilter());
    // The dialog is the connection's context as well as its sender, so the captured save action
    // goes when the dialog deletes itself.
    QObject::connect(dialog, &QFileDialog::accepted, dialog,
                     [dialog, shape, title, onSave = std::move(onSave)] {
                         // value(0) yields an empty string for an empty selection, where indexing
                         // would be out of range.
                         const QString path = dialog->selectedFiles().value(0);
                         if (!path.isEmpty())
                             UserImageAdjustPresenter::present(path, shape, title, onSave);
                     });
    // open() always makes a dialog window-modal.
    if (host) {
        // Returns at once: chooseUserImage() is over before the user picks, so the save action
        // must not refer to its caller's locals.
        dialog->open();
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
}

} // namespace orvel
