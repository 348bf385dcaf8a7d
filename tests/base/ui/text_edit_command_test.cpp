/*
 * Checks which editing commands a widget can take and what they do to its text and the clipboard.
 * The first test runs a table of widgets through canPerformTextEditCommand and compares the
 * answers as one string per widget. The second calls performTextEditCommand step by step, where
 * the selection, the text and the clipboard left by one step are what the next one works on, so
 * its order matters.
 */
#include "base/ui/text_edit_command.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

using Command = TextEditCommand;

// Which commands can act, in the order cut, copy, paste, erase, select all.
std::string commandsThatCanAct(const QWidget *widget)
{
    // One character per command, so "-y--y" reads as copy and select all, and nothing else.
    std::string can;
    for (Command command : {Command::cut, Command::copy, Command::paste, Command::erase,
                            Command::selectAll})
        can += canPerformTextEditCommand(widget, command) ? 'y' : '-';
    return can;
}

TEST(TextEditCommandTest, WhatEachFieldOffers)
{
    struct Case {
        const char *name;
        // Builds the widget when its case runs; the loop then owns it. It may return null, which
        // stands for no focused widget.
        std::function<QWidget *()> make;
        std::string expected;
    };
    const auto line = [](QLineEdit::EchoMode echo, bool readOnly, bool selected) {
        // Captures by value, because the returned function runs after this call's parameters are
        // gone.
        return [=]() -> QWidget * {
            auto *field = new QLineEdit(QStringLiteral("ららら"));
            field->setEchoMode(echo);
            field->setReadOnly(readOnly);
            if (selected)
                field->setSelection(0, 2);
            return field;
        };
    };
    // Cut, copy and erase need a selection; select all needs some text, so the empty field offers
    // paste alone. Read-only fields keep copy and select all, and a password field gives up cut
    // and copy but can still be erased.
    const QList<Case> cases{
        {"a field with a selection", line(QLineEdit::Normal, false, true), "yyyyy"},
        {"a field without one", line(QLineEdit::Normal, false, false), "--y-y"},
        {"an empty field", [] { return new QLineEdit; }, "--y--"},
        {"a read-only field with a selection", line(QLineEdit::Normal, true, true), "-y--y"},
        {"a password keeps its text", line(QLineEdit::Password, false, true), "--yyy"},
        {"a read-only text with a selection",
         [] {
             auto *text = new QTextEdit(QStringLiteral("log line"));
             text->setReadOnly(true);
             text->selectAll();
             return text;
         },
         "-y--y"},
        {"a plain text without a selection",
         [] { return new QPlainTextEdit(QStringLiteral("ら")); }, "--y-y"},
        {"a spin box with its value selected",
         [] {
             auto *spin = new QSpinBox;
             spin->setValue(3);
             // The selection lives in the editor inside the spin box, yet the command is asked of
             // the spin box itself.
             spin->selectAll();
             return spin;
         },
         "yyyyy"},
        {"an editable combo box",
         [] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->setEditText(QStringLiteral("ら"));
             combo->lineEdit()->selectAll();
             return combo;
         },
         "yyyyy"},
        {"a combo box that only chooses",
         [] {
             auto *combo = new QComboBox;
             combo->addItem(QStringLiteral("ら"));
             return combo;
         },
         "-----"},
        {"a button", [] { return new QPushButton(QStringLiteral("ら")); }, "-----"},
        {"no focus at all", []() -> QWidget * { return nullptr; }, "-----"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> widget(c.make());
        EXPECT_EQ(commandsThatCanAct(widget.get()), c.expected) << c.name;
    }
}

TEST(TextEditCommandTest, CommandsActOnTheField)
{
    QLineEdit field(QStringLiteral("あいう"));
    // Selects the second of the three characters, so the cut leaves the first and the last.
    field.setSelection(1, 1);
    ASSERT_TRUE(performTextEditCommand(&field, Command::cut));
    EXPECT_EQ(field.text(), QStringLiteral("あう"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("い"));
    // At the start, the paste puts the cut character in front, which tells it apart from an undone
    // cut.
    field.setCursorPosition(0);
    ASSERT_TRUE(performTextEditCommand(&field, Command::paste));
    EXPECT_EQ(field.text(), QStringLiteral("いあう"));
    ASSERT_TRUE(performTextEditCommand(&field, Command::selectAll));
    EXPECT_EQ(field.selectedText(), QStringLiteral("いあう"));
    // Works on the selection that select all left behind.
    ASSERT_TRUE(performTextEditCommand(&field, Command::erase));
    EXPECT_EQ(field.text(), QString());
    // Nothing selected: no cut, and the clipboard stays.
    EXPECT_FALSE(performTextEditCommand(&field, Command::cut));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("い"));

    QTextEdit log(QStringLiteral("合成の記録"));
    log.setReadOnly(true);
    ASSERT_TRUE(performTextEditCommand(&log, Command::selectAll));
    ASSERT_TRUE(performTextEditCommand(&log, Command::copy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("合成の記録"));
    // Everything is still selected here, so it is the read-only state that refuses the erase.
    EXPECT_FALSE(performTextEditCommand(&log, Command::erase));
    EXPECT_EQ(log.toPlainText(), QStringLiteral("合成の記録"));

    // QPlainTextEdit does not derive from QTextEdit, so it needs a check of its own.
    QPlainTextEdit notes(QStringLiteral("abc"));
    notes.selectAll();
    ASSERT_TRUE(performTextEditCommand(&notes, Command::erase));
    EXPECT_EQ(notes.toPlainText(), QString());
}

} // namespace
} // namespace orvel
