#pragma once

#include "editor/ui/pictures/user_image_adjust_sheet.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvel {

// Lets the user pick a picture file and crop it: a file dialog for one
// existing picture of a format this system reads, then the crop sheet,
// whose save action stores the picture (the voice panel stores a voice's
// picture, the home panel the user's own icon). Cancel ends it silently.
// `title` is the sheet's heading, already in the interface language.
void chooseUserImage(UserImageShape shape, const QString &title,
                     UserImageAdjustSheet::SaveAction onSave);

// Tests answer the file dialog themselves: the chooser then asks this
// instead (none: the user cancelled). Pass an empty function to restore.
using UserImageFileAnswer = std::function<std::optional<QString>()>;
void setUserImageFileAnswerForTesting(UserImageFileAnswer answer);

} // namespace orvel
