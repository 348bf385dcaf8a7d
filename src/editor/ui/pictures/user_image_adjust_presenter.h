#pragma once

#include "editor/ui/pictures/user_image_adjust_sheet.h"

#include <QImage>
#include <QString>

namespace orvel {

// Reads a chosen picture file on the picture threads and shows the crop sheet
// for it: on the main window once the file dialog that delivered it has
// gone, else, when a dialog stays attached for two seconds or there is no
// main window, as a window of its own.
struct UserImageAdjustPresenter {
    static constexpr int kMaxAttempts = 40;
    static constexpr int kRetryMilliseconds = 50;

    // An unreadable file gets the alert and no sheet.
    static void present(const QString &path, UserImageShape shape, const QString &title,
                        UserImageAdjustSheet::SaveAction onSave);
    // `attempt` counts the waits for the main window to be free.
    static void presentSheet(const QImage &picture, UserImageShape shape, const QString &title,
                             UserImageAdjustSheet::SaveAction onSave, int attempt = 0);
};

} // namespace orvel
