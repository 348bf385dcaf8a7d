/*
 * Makes the title, the text box and the key bindings that the web-service sheets are put together
 * from. The widgets become children of the parent passed in and are returned for the caller to
 * name, size and lay out. No state is kept between calls.
 */
#include "web/ui/web_sheet_parts.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QFontDatabase>
#include <QKeySequence>
#include <QShortcut>

namespace orvel::WebSheetParts {

QLabel *title(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(AppLanguage::shared().localized(key), parent);
    // Plain text keeps Qt from guessing that a string with angle brackets is markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = fixedFont(15, label->font());
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("sheetTitle"));
    return label;
}

QPlainTextEdit *plainTextBox(const QString &text, double baseSize, bool monospace, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setPlainText(text);
    // This has to follow setReadOnly, which sets the interaction flags itself and would drop the
    // selection by keyboard.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFrameShape(QFrame::NoFrame);
    const QFont font = fixedFont(
        baseSize, monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : box->font());
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, StudioLook::color(StudioColor::StudioRaised));
    palette.setColor(QPalette::Text, StudioLook::color(StudioColor::StudioText));
    box->setPalette(palette);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Not the sheet's first focus: a caret in a text nobody edits misleads.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// The shortcuts are children of the sheet, so they disappear with it, and they react anywhere in
// its window whichever child has the focus.
void bindKeys(QWidget *sheet, std::function<void()> onReturn, std::function<void()> onEscape)
{
    if (onReturn) {
        // Qt reports the main Return key and the keypad's Enter as two keys. onReturn is copied
        // into both connections, so it cannot be moved as onEscape is.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
            QObject::connect(new QShortcut(key, sheet), &QShortcut::activated, sheet, onReturn);
    }
    if (onEscape)
        QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), sheet), &QShortcut::activated,
                         sheet, std::move(onEscape));
}

// plainTextBox does not call this itself; a caller that wants its text scaled passes textSize(13),
// for instance, as baseSize.
double textSize(double base)
{
    return TextScale::shared().fontSize(base);
}

} // namespace orvel::WebSheetParts
