#pragma once

#include "synthesis/character_model.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPainter;
class QWidget;

namespace orvel {

// What the home panel asks of the picture store and its chooser: the
// user's round icon and the voices' pictures. shared() goes to the
// application's store; tests put their own in its place. A hook left
// unset gives the plain forms (the person symbol, a colour band).
struct HomePictures {
    // The user's icon, none when there is none or it does not decode.
    std::function<std::optional<QImage>()> userIcon;
    std::function<void()> removeUserIcon;
    // Lets the user choose and crop a round icon under `title` (already in
    // the interface language); the chooser stores it.
    std::function<void(QWidget *parent, const QString &title)> chooseUserIcon;
    // Whether the voice has a picture to show (its own or its folder's).
    std::function<bool(const QString &voice, const QList<CharacterModel> &characters)>
        hasVoicePicture;
    // Draws the voice's avatar filling `rect`, tinted with the voice colour.
    std::function<void(QPainter &painter, const QRectF &rect, const QString &voice,
                       const QColor &tint, const QList<CharacterModel> &characters)>
        paintVoiceAvatar;
    // Calls `changed` in `context` whenever a picture is saved or removed,
    // or has been decoded.
    std::function<void(QObject *context, std::function<void()> changed)> observe;

    // The application's pictures: the shared picture store and chooser.
    static HomePictures &shared();
    static HomePictures standard();
};

} // namespace orvel
