#include "editor/ui/canvas/lyric_popover_editor.h"

#include "base/app_language.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace orvel {

LyricPopoverEditor::LyricPopoverEditor(const QString &initialText, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kSpacing);
    m_field = new QLineEdit(initialText, this);
    m_field->setFixedWidth(kFieldWidth);
    m_field->setPlaceholderText(AppLanguage::shared().localized(QStringLiteral("歌詞")));
    m_field->setAccessibleName(m_field->placeholderText());
    // "OK" is the same in every language.
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    row->addWidget(m_field, 0, Qt::AlignVCenter);
    row->addWidget(m_ok, 0, Qt::AlignVCenter);

    connect(m_field, &QLineEdit::textChanged, this, &LyricPopoverEditor::textChanged);
    // Outside a dialog a default button does not take Return by itself.
    connect(m_field, &QLineEdit::returnPressed, this, &LyricPopoverEditor::committed);
    connect(m_ok, &QPushButton::clicked, this, &LyricPopoverEditor::committed);
}

void LyricPopoverEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!m_field->text().isEmpty())
        Q_EMIT textChanged(m_field->text());
    // The lyric is selected as the field takes the focus, so what the user
    // types (keys or an input method's text) replaces it; a field given the
    // focus for a popup would otherwise keep its caret after the text.
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (!field || !field->isVisible())
            return;
        field->setFocus(Qt::PopupFocusReason);
        field->selectAll();
    });
}

} // namespace orvel
