#pragma once

#include <QList>
#include <QString>

namespace orvel {

// A modal question as the issues window and the synthesis stop ask it, in
// plain data so the decisions behind it are tested without showing it. The
// texts are already in the interface language.
struct IssuesAlert
{
    enum class Style { warning, information };
    // What a button means; the answer is known by this, never by position.
    enum class Role { accept, reject };
    struct Button
    {
        QString text;
        Role role = Role::reject;
        friend bool operator==(const Button &, const Button &) = default;
    };

    Style style = Style::information;
    QString message;
    QString informative;
    QList<Button> buttons;
};

} // namespace orvel
