/*
 * Takes a picked path to an open crop sheet in two stages. present() has the file decoded on the
 * picture pool; its callback raises the alert for a null image or passes the picture to
 * presentSheet(). That one puts itself on a timer while the main window still carries another
 * sheet, then opens the crop sheet there or as a separate window. Nothing is stored between the
 * stages: picture, title and save action travel in the lambdas' captures.
 */
#include "editor/ui/pictures/user_image_adjust_presenter.h"

#include "app/picture_decode_pool.h"
#include "base/app_language.h"
#include "editor/ui/pictures/picture_alert.h"
#include "editor/ui/pictures/picture_files.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace orvel {

void UserImageAdjustPresenter::present(const QString &path, UserImageShape shape,
                                       const QString &title, UserImageAdjustSheet::SaveAction onSave)
{
    // Decoded on the side: a large photo takes a moment, and the window
    // goes on drawing meanwhile. The sheet comes after the file dialog that
    // delivered the path has gone.
    PictureDecodePool::run(
        qApp, [path] { return loadUserPicture(path); },
        [shape, title, onSave = std::move(onSave)](const QImage &picture) {
            if (picture.isNull()) {
                showPictureAlert(AppLanguage::shared().localized(
                    QStringLiteral("この絵は読み込めませんでした。別の絵をお選びください。")));
                return;
            }
            presentSheet(picture, shape, title, onSave, 0);
        });
}

void UserImageAdjustPresenter::presentSheet(const QImage &picture, UserImageShape shape,
                                            const QString &title,
                                            UserImageAdjustSheet::SaveAction onSave, int attempt)
{
    QPointer<QWidget> host = pictureHostWindow();
    if (host && hasAttachedSheet(host) && attempt < kMaxAttempts) {
        // Attempts 0 to 39 may each wait 50 ms, 2000 ms in all; attempt 40 falls through and shows
        // the sheet regardless.
        QTimer::singleShot(kRetryMilliseconds, qApp,
                           [picture, shape, title, onSave = std::move(onSave), attempt] {
                               presentSheet(picture, shape, title, onSave, attempt + 1);
                           });
        return;
    }
    // Asked again because the waits can run out with the other sheet still attached.
    const bool attach = host && !hasAttachedSheet(host);
    auto *sheet = new UserImageAdjustSheet(picture, shape, title, std::move(onSave),
                                           attach ? host.data() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open() always makes a dialog window-modal; one of its own is shown.
    if (attach) {
        sheet->open();
    } else {
        sheet->setWindowModality(Qt::ApplicationModal);
        // Sized before centring, since moveCenter() only shifts the frame it is given.
        sheet->adjustSize();
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = sheet->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            sheet->move(frame.topLeft());
        }
        sheet->show();
    }
}

} // namespace orvel
