/*
 * Builds a side panel of two stacked pages, an empty notice and an edit form, and keeps it in step
 * with a piano roll model. Model changes take two paths: the lyric and velocity controls are dealt
 * with at once, while the count, the rows and the hint wait for a refresh on a later turn of the
 * event loop. Edits go the other way, from a control to a model call on the selected notes. The
 * model is held by a QPointer and tested before use, since it may be destroyed before the view.
 */
#include "editor/ui/toolbar/note_inspector_view.h"

#include "base/app_language.h"
#include "base/paced_work.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrap_row_layout.h"
#include "editor/notes/note_inspector_contents.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

StudioLabel *label(const QString &text, StudioLabel::Text kind, double size, StudioColor color, QWidget *parent)
{
    return new StudioLabel(text, kind, size, color, parent);
}

// Empties a layout at any depth, deleting the widgets as well as the items. takeAt hands each item
// over to the caller, so it must be deleted here. A spacer has no widget, and deleting null does
// nothing. Pointers to the widgets kept elsewhere dangle afterwards.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout is its own item.
        if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        } else {
            delete item->widget();
        }
        delete item;
    }
}

} // namespace

NoteInspectorView::NoteInspectorView(PianoRollViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_formReturn(new PacedWork([this] {
          refresh(true);
          return false;
      }, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    // The order of adding fixes the page numbers used elsewhere: 0 is the placeholder, 1 the form.
    // Both pages are built before the first refresh, which writes to labels in them.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makePlaceholder());
    m_pages->addWidget(makeSections());
    column->addWidget(m_pages, 1);

    connect(&model, &PianoRollViewModel::propertyChanged, this, &NoteInspectorView::modelPropertyChanged);
    // The line edit is a plain Qt control given a scaled font by hand, so it needs a new one when
    // the text size changes.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        m_lyric->setFont(scaledFont(13));
        updateGeometry();
    });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &NoteInspectorView::relabel);
    // The signals only report later changes, so what is already selected has to be read once here.
    refreshNow();
    refillBuffers();
}

// --- Building ----------------------------------------------------------------

QWidget *NoteInspectorView::makeHeader()
{
    m_header = new QWidget(this);
    // The count goes under the title when the two do not fit the panel.
    auto *row = new WrapRowLayout(6, 2, m_header);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new SymbolLabel(QStringLiteral("music.note"), 14, StudioColor::StudioAccent, m_header));
    m_title = label(QStringLiteral("音符インスペクター"), StudioLabel::Text::LookedUp, 14, StudioColor::StudioText,
                    m_header);
    m_title->setWeight(QFont::Bold);
    row->addWidget(m_title);
    m_count = label({}, StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextTertiary, m_header);
    row->addTrailingWidget(m_count);

    // The frame holds the header and the divider below it. m_header stays a widget of its own
    // because paintEvent uses its rectangle for the raised background.
    auto *frame = new QWidget(this);
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_header);
    stack->addWidget(new StudioDivider(frame));
    return frame;
}

QWidget *NoteInspectorView::makePlaceholder()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new SymbolLabel(QStringLiteral("cursorarrow.click"), 28, StudioColor::StudioTextFaint, page), 0,
                      Qt::AlignHCenter);
    StudioLabel *text = label(QStringLiteral("音符を選択するとここで編集できます"), StudioLabel::Text::LookedUp, 13,
                              StudioColor::StudioTextTertiary, page);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

QWidget *NoteInspectorView::sectionTitle(const QString &symbol, const QString &key, QWidget *trailing)
{
    auto *title = new QWidget(this);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolLabel(symbol, 13, StudioColor::StudioAccent, title));
    StudioLabel *text = label(key, StudioLabel::Text::LookedUp, 13, StudioColor::StudioAccent, title);
    text->setWeight(QFont::Bold);
    row->addWidget(text);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return title;
}

// m_buttons keeps the lookup key of a button rather than its shown text, so the key can be looked
// up again in the new language. Buttons with fixed labels are skipped. The refresh at the end
// fetches the count, rows and hint anew.
void NoteInspectorView::relabel()
{
    for (const auto &[key, button] : m_buttons) {
        if (m_lookedUpButtons.contains(button))
            button->setText(AppLanguage::shared().localized(key));
    }
    m_lyric->setPlaceholderText(AppLanguage::shared().localized(QStringLiteral("歌詞を入力")));
    refreshNow();
}

// Makes a button, adds it to the row and records it under its text for button() and relabel(). The
// action runs only while the model exists, so actions may use m_model without a test of their own.
StudioButton *NoteInspectorView::addButton(QLayout *row, const QString &text, bool lookedUp,
                                           std::function<void()> action)
{
    auto *button = new StudioButton(lookedUp ? AppLanguage::shared().localized(text) : text,
                                    StudioButton::Kind::Standard, this);
    connect(button, &StudioButton::clicked, this, [this, action = std::move(action)] {
        if (m_model)
            action();
    });
    row->addWidget(button);
    m_buttons.append({text, button});
    if (lookedUp)
        m_lookedUpButtons.insert(button);
    return button;
}

QWidget *NoteInspectorView::makeSections()
{
    // Has no parent yet: the scroll area takes ownership in setWidget at the end.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 12);
    column->setSpacing(14);
    auto section = [&](int spacing) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(12, 0, 12, 0);
        box->setSpacing(spacing);
        column->addLayout(box);
        return box;
    };

    // Left empty here; refresh() fills it once there are notes to describe.
    m_infoRows = section(6);
    column->addWidget(new StudioDivider(content));

    QVBoxLayout *lyric = section(4);
    lyric->addWidget(sectionTitle(QStringLiteral("character.book.closed.fill"), QStringLiteral("歌詞")));
    m_lyric = new QLineEdit(content);
    m_lyric->setPlaceholderText(AppLanguage::shared().localized(QStringLiteral("歌詞を入力")));
    m_lyric->setFont(scaledFont(13));
    connect(m_lyric, &QLineEdit::returnPressed, this, &NoteInspectorView::commitLyric);
    lyric->addWidget(m_lyric);
    m_lyricHint = label({}, StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextFaint, content);
    m_lyricHint->setWordWrap(true);
    lyric->addWidget(m_lyricHint);

    QVBoxLayout *velocity = section(4);
    m_velocityValue = label(QStringLiteral("100"), StudioLabel::Text::AsWritten, 13, StudioColor::StudioText, content);
    velocity->addWidget(
        sectionTitle(QStringLiteral("speaker.wave.3.fill"), QStringLiteral("ベロシティ"), m_velocityValue));
    m_velocity = new QSlider(Qt::Horizontal, content);
    m_velocity->setRange(1, 127);
    m_velocity->setSingleStep(1);
    // Set before the signal is connected. Otherwise this starting value would reach velocityMoved,
    // count as a step from the keys and be written to the selected notes.
    m_velocity->setValue(100);
    connect(m_velocity, &QSlider::valueChanged, this, &NoteInspectorView::velocityMoved);
    // A drag is written to the model once, on release, and not for each value it passes.
    connect(m_velocity, &QSlider::sliderReleased, this, &NoteInspectorView::applyVelocity);
    velocity->addWidget(m_velocity);

    QVBoxLayout *length = section(4);
    length->addWidget(sectionTitle(QStringLiteral("ruler"), QStringLiteral("長さ（音符単位）")));
    auto *lengths = new QHBoxLayout;
    lengths->setSpacing(4);
    // Only the labels of this list are used, so the 480 does not decide the length applied. A
    // press picks its length by index from a list made for the song's ppq, so the order of the
    // list must not depend on the ppq.
    const QList<std::pair<QString, int64_t>> units = NoteInspectorContents::lengthButtons(480);
    for (qsizetype i = 0; i < units.size(); ++i) {
        // The label is fixed; the length is taken at the song's ppq when pressed.
        addButton(lengths, units[i].first, false, [this, i] {
            m_model->setDurationOfSelectedNotes(NoteInspectorContents::lengthButtons(m_model->document().ppq)[i].second);
        });
    }
    lengths->addStretch(1);
    length->addLayout(lengths);

    QVBoxLayout *slur = section(4);
    slur->addWidget(sectionTitle(QStringLiteral("point.topleft.down.curvedto.point.bottomright.up"),
                                 QStringLiteral("スラー")));
    auto *slurs = new QHBoxLayout;
    slurs->setSpacing(6);
    addButton(slurs, QStringLiteral("次へ繋ぐ"), true, [this] { m_model->setSlurOfSelectedNotes(true); });
    addButton(slurs, QStringLiteral("解除"), true, [this] { m_model->setSlurOfSelectedNotes(false); });
    slurs->addStretch(1);
    slur->addLayout(slurs);

    column->addWidget(new StudioDivider(content));

    QVBoxLayout *bulk = section(6);
    bulk->addWidget(sectionTitle(QStringLiteral("wand.and.stars"), QStringLiteral("一括操作")));
    auto *octaves = new QHBoxLayout;
    octaves->setSpacing(4);
    addButton(octaves, QStringLiteral("オクターブ↑"), true, [this] { m_model->transposeSelectedNotes(12); });
    addButton(octaves, QStringLiteral("オクターブ↓"), true, [this] { m_model->transposeSelectedNotes(-12); });
    octaves->addStretch(1);
    bulk->addLayout(octaves);
    auto *semitones = new QHBoxLayout;
    semitones->setSpacing(4);
    addButton(semitones, QStringLiteral("半音↑"), true, [this] { m_model->transposeSelectedNotes(1); });
    addButton(semitones, QStringLiteral("半音↓"), true, [this] { m_model->transposeSelectedNotes(-1); });
    addButton(semitones, QStringLiteral("削除"), true, [this] { m_model->deleteNotes(m_model->selectedNoteIDs()); })
        ->setTextColorRole(StudioColor::StudioDanger);
    semitones->addStretch(1);
    bulk->addLayout(semitones);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A narrow panel with long labels (English at a large text size) scrolls
    // sideways rather than cutting buttons off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An always visible bar keeps the width of the form the same when the number of rows changes
    // its height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// --- State -------------------------------------------------------------------

StudioButton *NoteInspectorView::button(const QString &key) const
{
    // Compares with the text given to addButton: the lookup key, or the fixed label. The result
    // therefore does not depend on the current language. An unknown key gives null.
    for (const auto &[text, button] : m_buttons) {
        if (text == key)
            return button;
    }
    return nullptr;
}

bool NoteInspectorView::showsPlaceholder() const
{
    return m_pages->currentIndex() == 0;
}

QList<std::pair<QString, QString>> NoteInspectorView::informationRows() const
{
    QList<std::pair<QString, QString>> rows;
    // Reads the labels themselves, so a refresh still to come is not reflected. Each row holds
    // name, stretch and value, hence items 0 and 2 and the minimum of 3.
    for (int i = 0; i < m_infoRows->count(); ++i) {
        QLayout *row = m_infoRows->itemAt(i)->layout();
        if (!row || row->count() < 3)
            continue;
        auto *name = qobject_cast<QLabel *>(row->itemAt(0)->widget());
        auto *value = qobject_cast<QLabel *>(row->itemAt(2)->widget());
        if (name && value)
            rows.append({name->text(), value->text()});
    }
    return rows;
}

void NoteInspectorView::modelPropertyChanged(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    // A new selection means other notes, so the controls refill even over uncommitted text. A
    // change of song or track lets the lyric field follow only if the user has not typed in it.
    if (property == P::selectedNoteIDs)
        refillBuffers();
    else if (property == P::document || property == P::currentTrackIndex)
        followShownLyric();
    if (property == P::selectedNoteIDs || property == P::document || property == P::currentTrackIndex)
        scheduleRefresh();
}

void NoteInspectorView::scheduleRefresh()
{
    // Several changes in one turn of the event loop share one refresh. If refreshNow runs first,
    // the timer still fires later and merely refreshes once more.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] { refresh(false); });
}

void NoteInspectorView::refreshNow()
{
    refresh(true);
}

bool NoteInspectorView::refreshPending() const
{
    // The two waits follow each other: the timer's refresh clears the flag and may then start the
    // paced return of the form.
    return m_refreshScheduled || m_formReturn->isPending();
}

// Reads the selection from the model each time it runs, so a delayed call shows the state of that
// moment. The flag is cleared before the early returns; left set, it would block every later
// scheduleRefresh.
void NoteInspectorView::refresh(bool formAtOnce)
{
    m_refreshScheduled = false;
    if (!m_model)
        return;
    const NoteInspectorContents contents = NoteInspectorContents::outlined(m_model->selectedNotesOutline());
    m_count->setSource(contents.countText);
    if (contents.showsPlaceholder()) {
        // The selection may have emptied while the form was waiting to return; without the stop
        // the wait would go on for nothing.
        m_formReturn->stop();
        m_pages->setCurrentIndex(0);
        return;
    }
    // The form coming back from the empty page is laid out and drawn whole,
    // buttons and all: it waits until the window has drawn what the edit
    // changed elsewhere (12,500 pasted notes, say), so that the two are not
    // one long stretch in which no input is served.
    if (!formAtOnce && m_pages->currentIndex() == 0 && isVisible()) {
        m_formReturn->start();
        return;
    }
    // A direct call can overtake the wait, which then has nothing left to do.
    m_formReturn->stop();
    m_pages->setCurrentIndex(1);
    // Every edit of the song refreshes the panel: rows already there take
    // their new texts, so only a label whose text changed is laid out and
    // drawn again. The rows are built anew only when their number changes.
    if (m_infoLabels.size() != contents.rows.size()) {
        clearLayout(m_infoRows);
        // clearLayout has just deleted these labels, so the pointers must go before anything uses
        // them.
        m_infoLabels.clear();
        for (const auto &[name, value] : contents.rows) {
            auto *row = new QHBoxLayout;
            StudioLabel *nameLabel = label(name, StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextTertiary, this);
            StudioLabel *valueLabel = label(value, StudioLabel::Text::AsWritten, 13, StudioColor::StudioText, this);
            row->addWidget(nameLabel);
            row->addStretch(1);
            row->addWidget(valueLabel);
            // The labels were created with the view as parent; adding the row to the form's layout
            // moves them into the form.
            m_infoRows->addLayout(row);
            m_infoLabels.append(std::make_pair(nameLabel, valueLabel));
        }
    } else {
        for (qsizetype i = 0; i < contents.rows.size(); ++i) {
            m_infoLabels[i].first->setSource(contents.rows[i].first);
            m_infoLabels[i].second->setSource(contents.rows[i].second);
        }
    }
    m_lyricHint->setSource(contents.lyricHint);
}

// Loads the first selected note into the lyric and velocity controls. With nothing selected they
// keep their contents, which the placeholder page hides.
void NoteInspectorView::refillBuffers()
{
    if (!m_model)
        return;
    const std::optional<NoteEvent> first = m_model->firstSelectedNote();
    if (!first)
        return;
    // Setting the slider fires velocityMoved. Without this flag, selecting notes with velocities
    // 60 and 90 would write 60 to both.
    m_filling = true;
    // setText also clears the modified flag, so the field follows the note again from here on.
    m_lyric->setText(first->lyric);
    // Clamped to the slider's range: a stored velocity of 0 shows as 1, and the note itself is not
    // changed.
    m_velocity->setValue(int(std::clamp<int64_t>(first->velocity, 1, 127)));
    // The slider sends no signal when the value stays the same, so the label is set here in any
    // case.
    m_velocityValue->setSource(QString::number(m_velocity->value()));
    m_filling = false;
}

void NoteInspectorView::followShownLyric()
{
    // What the user typed and has not committed stays theirs; a hidden panel
    // refills when it is shown again.
    if (!m_model || m_lyric->isModified() || !isVisible())
        return;
    // The shown note is the first selected one in the track.
    const std::optional<NoteEvent> shown = m_model->firstSelectedNote();
    // Equal text is left alone, because setText moves the cursor to the end and drops the field's
    // undo history.
    if (shown && shown->lyric != m_lyric->text())
        m_lyric->setText(shown->lyric);
}

void NoteInspectorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Skips the paced return: a panel being shown gets its form at once. The refill then catches
    // up with lyric changes that followShownLyric ignored while the panel was hidden.
    refreshNow();
    refillBuffers();
}

void NoteInspectorView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void NoteInspectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
    // The header sits inside a frame, so its corner has to be mapped to the coordinates of this
    // view.
    painter.fillRect(QRect(m_header->mapTo(this, QPoint()), m_header->size()),
                     StudioLook::color(StudioColor::StudioRaised));
}

// --- Edits -------------------------------------------------------------------

void NoteInspectorView::commitLyric()
{
    if (!m_model)
        return;
    // Writes the field's text to all selected notes, not only to the one it was filled from.
    m_model->setLyricOfSelectedNotes(m_lyric->text());
    // Committed, the text is the notes' again: the field follows them on.
    m_lyric->setModified(false);
    focusCanvas();
}

void NoteInspectorView::focusCanvas()
{
    // The canvas of this window takes the keys back after a lyric commit.
    if (PianoRollCanvasView *canvas = PianoRollCanvasView::firstCanvas(window()))
        canvas->setFocus(Qt::OtherFocusReason);
}

// Keeps the number beside the slider current and decides whether the value is written now. In a
// drag from 100 to 64 the number follows each step, and the model gets 64 from the release alone.
void NoteInspectorView::velocityMoved(int value)
{
    m_velocityValue->setSource(QString::number(value));
    if (m_filling || m_velocity->isSliderDown())
        return;
    // A step from the keys or the wheel has no release to wait for.
    applyVelocity();
}

// Reached from a slider release or from a single step in velocityMoved. It reads the slider
// itself, so both write the value shown.
void NoteInspectorView::applyVelocity()
{
    if (m_model)
        m_model->setVelocityOfSelectedNotes(m_velocity->value());
}

} // namespace orvel
