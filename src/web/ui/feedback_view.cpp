/*
 * Builds the feedback form and derives its counter, border colour and send button from two inputs,
 * the editor text and m_sending. Each text change runs refresh(), which asks FeedbackFormRule
 * about both. send() applies the same rule, hands the field values to OrvelReporting, and its
 * callback shows the result text found there before refreshing once more. Code that changes
 * m_sending must call refresh() afterwards, or the button keeps its old state.
 */
#include "web/ui/feedback_view.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "web/feedback_form_rule.h"
#include "web/orvel_reporting.h"
#include "web/ui/web_sheet_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The editor's rounded 1-point border, red while the text is too long.
class EditorFrame : public QWidget {
  public:
    explicit EditorFrame(QWidget *parent) : QWidget(parent) {}
    // Read back by borderColor(). Assigning it does not repaint, so the writer has to call
    // update() as well.
    StudioColor color = StudioColor::StudioHairline;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(StudioLook::color(color), 1));
        p.setBrush(Qt::NoBrush);
        // A 1-point pen is centred on its path. On a 100-point width the inset path runs from 0.5
        // to 99.5 and the stroke fills 0 to 1 and 99 to 100; without the inset, half of it would
        // fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

// The position in this list is also the button id in m_kinds, so the order here sets the order of
// the segments and the meaning of each id. The list is built once and the returned reference stays
// valid.
const QStringList &FeedbackView::kinds()
{
    static const QStringList list = {QStringLiteral("不具合"), QStringLiteral("要望"),
                                     QStringLiteral("その他")};
    return list;
}

FeedbackView::FeedbackView(OrvelReporting &reporting, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_reporting(reporting), m_dismiss(std::move(dismiss))
{
    const AppLanguage &lang = AppLanguage::shared();
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    column->addWidget(WebSheetParts::title(QStringLiteral("ご意見をお寄せください"), this));

    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(0);
    kindRow->addWidget(new StudioLabel(QStringLiteral("種類"), StudioLabel::Text::LookedUp, 13,
                                       StudioColor::StudioText, this));
    kindRow->addSpacing(10);
    m_kinds = new QButtonGroup(this);
    // Checking one segment unchecks the previous one. Both emit toggled, which is how the old
    // choice loses its bold accent.
    m_kinds->setExclusive(true);
    // Labels are translated; the kind sent is always the Japanese text.
    for (qsizetype i = 0; i < kinds().size(); ++i) {
        auto *segment = new QPushButton(lang.localized(kinds()[i]), this);
        segment->setCheckable(true);
        // In a dialog, an auto-default button can be pressed by Return; the segments must not take
        // that key from the form.
        segment->setAutoDefault(false);
        // Focus by Tab alone: clicking a segment leaves the cursor in the text being written.
        segment->setFocusPolicy(Qt::TabFocus);
        segment->setObjectName(QStringLiteral("kind%1").arg(i));
        // The id equals the index in kinds(); kind() and setKind() both depend on that.
        m_kinds->addButton(segment, int(i));
        kindRow->addWidget(segment);
        // The chosen segment reads in bold accent, so the choice shows in
        // both themes.
        connect(segment, &QAbstractButton::toggled, segment, [segment](bool on) {
            QFont font = segment->font();
            font.setBold(on);
            segment->setFont(font);
            QPalette palette = segment->palette();
            palette.setColor(QPalette::ButtonText, on ? StudioLook::color(StudioColor::StudioAccent)
                                                      : StudioLook::color(StudioColor::StudioText));
            segment->setPalette(palette);
        });
    }
    kindRow->addStretch(1);
    column->addLayout(kindRow);
    // Has to follow the loop: the toggled handlers must already be connected for the initial
    // choice to get its bold accent look.
    setKind(QStringLiteral("要望"));

    auto *frame = new EditorFrame(this);
    // Stored as a plain QWidget because EditorFrame is local to this file. borderColor() and
    // refresh() cast it back without a check, so nothing but an EditorFrame may be put here.
    m_editorFrame = frame;
    frame->setFixedHeight(kEditorHeight);
    auto *frameLayout = new QVBoxLayout(frame);
    // The margin keeps the editor off the painted border, which the child widget would otherwise
    // cover. The editor's own frame is switched off below so that there is just one outline.
    frameLayout->setContentsMargins(4, 4, 4, 4);
    m_editor = new QPlainTextEdit(frame);
    m_editor->setObjectName(QStringLiteral("feedbackText"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(scaledFont(15, m_editor->font()));
    frameLayout->addWidget(m_editor);
    column->addWidget(frame);

    auto *counterRow = new QHBoxLayout;
    counterRow->addStretch(1);
    m_counter = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                                StudioColor::StudioTextTertiary, this);
    m_counter->setObjectName(QStringLiteral("byteCounter"));
    counterRow->addWidget(m_counter);
    column->addLayout(counterRow);

    m_reply = new QLineEdit(this);
    m_reply->setObjectName(QStringLiteral("replyTo"));
    m_reply->setFont(scaledFont(13, m_reply->font()));
    m_reply->setPlaceholderText(lang.localized(QStringLiteral("お返事が要るときは、メールアドレス（任意）")));
    column->addWidget(m_reply);

    auto *diagnosticsRow = new QHBoxLayout;
    diagnosticsRow->setSpacing(6);
    m_diagnostics = new QCheckBox(this);
    m_diagnostics->setObjectName(QStringLiteral("includeDiagnostics"));
    m_diagnostics->setChecked(true);
    diagnosticsRow->addWidget(m_diagnostics, 0, Qt::AlignTop);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(new StudioLabel(QStringLiteral("版・OS・言語の設定を添える"),
                                      StudioLabel::Text::LookedUp, 13, StudioColor::StudioText, this));
    // This text is data from the reporting object and is shown as it comes, read once when the
    // form is built.
    auto *attached = new StudioLabel(m_reporting.diagnosticsLine(), StudioLabel::Text::AsWritten, 13,
                                     StudioColor::StudioTextTertiary, this);
    attached->setObjectName(QStringLiteral("diagnosticsLine"));
    labels->addWidget(attached);
    diagnosticsRow->addLayout(labels, 1);
    column->addLayout(diagnosticsRow);

    m_result = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioAccent, this);
    m_result->setObjectName(QStringLiteral("resultLine"));
    m_result->setWordWrap(true);
    // Hidden until a send leaves a result, so that the empty line takes no room in the column.
    m_result->hide();
    column->addWidget(m_result);

    auto *footer = new QHBoxLayout;
    footer->addWidget(new StudioLabel(QStringLiteral("曲のデータは送られません。"),
                                      StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary, this));
    footer->addStretch(1);
    auto *closeButton = new StudioButton(lang.localized(QStringLiteral("閉じる")),
                                         StudioButton::Kind::Standard, this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    m_send = new StudioButton(lang.localized(QStringLiteral("送る")), StudioButton::Kind::Primary, this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    footer->addWidget(closeButton);
    footer->addWidget(m_send);
    column->addLayout(footer);

    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    connect(m_send, &QAbstractButton::clicked, this, &FeedbackView::send);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &FeedbackView::refresh);
    // Return in the text editor is a line break; elsewhere it sends.
    WebSheetParts::bindKeys(
        this,
        [this] {
            // The bound key is handled here and not by the editor, so the line break is inserted
            // by hand. insertPlainText() puts it at the cursor and replaces a selection, as typing
            // would.
            if (m_editor->hasFocus())
                m_editor->insertPlainText(QStringLiteral("\n"));
            else
                send();
        },
        [this] {
            if (m_dismiss)
                m_dismiss();
        });
    // textChanged has not fired yet, so this first call fills the counter and sets the button for
    // the empty text. It needs the editor, counter, frame and send button to exist.
    refresh();
}

// checkedId() is -1 when no segment is checked, and value() then falls back to the second argument
// instead of reading out of range.
QString FeedbackView::kind() const
{
    return kinds().value(m_kinds->checkedId(), QStringLiteral("要望"));
}

// Expects one of the Japanese texts from kinds(), not a translated label. For other text indexOf()
// gives -1, no button has that id, and the current choice stays.
void FeedbackView::setKind(const QString &kind)
{
    const qsizetype index = kinds().indexOf(kind);
    if (QAbstractButton *button = m_kinds->button(int(index)))
        button->setChecked(true);
}

StudioColor FeedbackView::borderColor() const
{
    return static_cast<EditorFrame *>(m_editorFrame)->color;
}

void FeedbackView::refresh()
{
    const QString text = m_editor->toPlainText();
    const bool tooLong = FeedbackFormRule::isTooLong(text);
    m_counter->setSource(QStringLiteral("%1 / %2").arg(FeedbackFormRule::byteCount(text))
                             .arg(FeedbackFormRule::kLimitBytes));
    m_counter->setColorRole(tooLong ? StudioColor::StudioDanger : StudioColor::StudioTextTertiary);
    auto *frame = static_cast<EditorFrame *>(m_editorFrame);
    frame->color = tooLong ? StudioColor::StudioDanger : StudioColor::StudioHairline;
    frame->update();
    // The button depends on the running send as well as on the text, so typing during a send
    // cannot enable it again.
    m_send->setEnabled(FeedbackFormRule::canSend(m_sending, text));
}

void FeedbackView::send()
{
    // The keyboard path calls this method whatever state the button is in, so the rule is checked
    // again here.
    if (!FeedbackFormRule::canSend(m_sending, m_editor->toPlainText()))
        return;
    // Set before the request goes out: refresh() then disables the button, and a callback that
    // arrives during the call finds the flag ready to be cleared.
    m_sending = true;
    refresh();
    m_reporting.sendFeedback(kind(), m_editor->toPlainText(), m_reply->text(), m_diagnostics->isChecked(),
                             [self = QPointer<FeedbackView>(this)](bool ok) {
        if (!self)
            return;
        // Cleared first, because clear() below emits textChanged and runs refresh(), which must
        // already see that the send is over.
        self->m_sending = false;
        // `ok` decides only whether the text is emptied; the message comes from the reporting
        // object. A missing or empty message hides the line.
        const std::optional<QString> result = self->m_reporting.lastSendResult();
        self->m_result->setSource(result.value_or(QString()));
        self->m_result->setVisible(result.has_value() && !result->isEmpty());
        if (ok)
            self->m_editor->clear();
        // Needed after a failure, when the text is untouched and no textChanged would bring the
        // button back.
        self->refresh();
    });
}

} // namespace orvel
