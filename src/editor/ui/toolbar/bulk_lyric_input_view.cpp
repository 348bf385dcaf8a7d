/*
 * Builds the bulk lyric sheet and keeps its count line, surplus warning and assign button in step
 * with the text. The constructor reads the current track's lyrics once, for the preview strip and
 * for the starting text. From then on a text change runs recount(), which stores its result in
 * m_count, and assign() hands the filtered text of that stored count to the model before closing.
 * The number of notes is taken from the preview's list, so the text is measured against the track
 * as it stood when the sheet was built.
 */
#include "editor/ui/toolbar/bulk_lyric_input_view.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/bulk_lyric_preview_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvel {
namespace {

// The roles of the sheet's texts as palette colours.
constexpr StudioColor kBulkPrimary = StudioColor::StudioText;
constexpr StudioColor kBulkSecondary = StudioColor::StudioTextTertiary;

// Callers pass text that is already looked up or formatted, hence AsWritten.
StudioLabel *bulkText(const QString &shown, double points, StudioColor color, QWidget *parent)
{
    return new StudioLabel(shown, StudioLabel::Text::AsWritten, points, color, parent);
}

// The text field's own ground and frame, in the look of the moment.
QString bulkFieldStyle()
{
    // HexArgb keeps the text colour's alpha, while plain name() gives #rrggbb, so the ground and
    // frame are opaque whatever alpha their palette colours have.
    return QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; }")
        .arg(StudioLook::color(kBulkPrimary).name(QColor::HexArgb),
             StudioLook::color(StudioColor::StudioRaised).name(),
             StudioLook::color(StudioColor::StudioHairline).name());
}

} // namespace

BulkLyricInputView::BulkLyricInputView(PianoRollViewModel &model, std::optional<QString> initialText,
                                       QWidget *parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(text("歌詞の一括入力"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    // The lyrics are gathered twice: as a list, where an empty lyric keeps its place, and as one
    // joined string, where it leaves no gap. Notes "あ", "" and "い" give three cells in the strip
    // but "あい" in the field.
    const MusicTrack track = m_model.currentTrack();
    QStringList lyrics;
    lyrics.reserve(track.notes.size());
    QString present;
    for (const NoteEvent &note : track.notes) {
        lyrics.append(note.lyric);
        present += note.lyric;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *icon = new SymbolLabel(QStringLiteral("text.cursor"), 15, kBulkPrimary, this);
    StudioLabel *title = bulkText(text("歌詞の一括入力"), 15, kBulkPrimary, this);
    title->setWeight(QFont::Bold);
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_noteLine = bulkText(AppLanguage::shared().localizedFormat(
                              QStringLiteral("1文字ずつ音符に割り当てます（%d音符）"),
                              {FormatArg(static_cast<long long>(track.notes.size()))}),
                          13, kBulkSecondary, this);
    column->addWidget(m_noteLine);

    m_preview = new BulkLyricPreviewStrip(this);
    // The strip now owns the list, and recount() reads the note count back from it, so this must
    // come before the first recount.
    m_preview->setLyrics(std::move(lyrics));
    column->addWidget(m_preview);

    auto *fieldGroup = new QVBoxLayout;
    fieldGroup->setSpacing(4);
    StudioLabel *caption = bulkText(text("歌詞テキスト（改行・スペース無視）"), 13, kBulkSecondary, this);
    m_editor = new QPlainTextEdit(this);
    m_editor->setFixedHeight(80);
    m_editor->setFont(scaledFont(15));
    m_editor->setStyleSheet(bulkFieldStyle());
    // The style sheet holds colour values written out as text, so it has to be built again when
    // the look changes.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, m_editor,
            [this] { m_editor->setStyleSheet(bulkFieldStyle()); });
    fieldGroup->addWidget(caption);
    fieldGroup->addWidget(m_editor);
    column->addLayout(fieldGroup);

    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(0);
    m_countLine = bulkText(QString(), 13, kBulkSecondary, this);
    m_surplusLine = bulkText(QString(), 13, StudioColor::StudioWarning, this);
    countRow->addWidget(m_countLine);
    countRow->addWidget(m_surplusLine);
    countRow->addStretch(1);
    column->addLayout(countRow);

    auto *buttons = new QHBoxLayout;
    m_cancel = new StudioButton(text("キャンセル"), StudioButton::Kind::Standard, this);
    m_clear = new StudioButton(text("クリア"), StudioButton::Kind::Standard, this);
    m_assign = new StudioButton(text("割り当て"), StudioButton::Kind::Primary, this);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_assign);
    column->addLayout(buttons);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_clear, &QAbstractButton::clicked, this, &BulkLyricInputView::clearText);
    connect(m_assign, &QAbstractButton::clicked, this, &BulkLyricInputView::assign);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &BulkLyricInputView::recount);

    // An initial text that is given but empty still wins over the present lyrics, and the field
    // then starts empty.
    m_editor->setPlainText(initialText.value_or(present));
    // Called directly so that the labels and the button start right without relying on textChanged
    // having fired.
    recount();
}

// Derives everything the sheet shows about the text from one fresh count. With a surplus of 2 the
// count line turns to the warning colour, and the surplus line appears with the number 2 in it.
void BulkLyricInputView::recount()
{
    m_count = BulkLyricCount::of(m_editor->toPlainText(), m_preview->lyrics().size());
    const int64_t surplus = m_count.surplus();
    m_countLine->setSource(AppLanguage::shared().localizedFormat(
        QStringLiteral("%d 文字"), {FormatArg(static_cast<long long>(m_count.characters))}));
    m_countLine->setColorRole(surplus > 0 ? StudioColor::StudioWarning : kBulkSecondary);
    // The surplus line is hidden rather than emptied; its old text stays in the label until the
    // next surplus replaces it.
    m_surplusLine->setVisible(surplus > 0);
    if (surplus > 0)
        m_surplusLine->setSource(AppLanguage::shared().localizedFormat(
            QStringLiteral("（%d 文字余ります）"), {FormatArg(static_cast<long long>(surplus))}));
    m_assign->setEnabled(m_count.canAssign());
}

void BulkLyricInputView::assign()
{
    // The button is disabled in this state too, but assign() is public and can be called without
    // it.
    if (!m_count.canAssign())
        return;
    // The model is changed before accept(), so whoever listens to finished already sees the new
    // lyrics.
    m_model.applyBulkLyrics(m_count.filtered);
    accept();
}

void BulkLyricInputView::clearText()
{
    // Only the text: the notes keep their lyrics and no undo step is recorded.
    m_editor->clear();
}

void BulkLyricInputView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

} // namespace orvel
