/*
 * Shows the saved snapshots of a song in a list, with the details of the picked one beside it, and
 * lets the user restore it, reveal its file or move it to the trash. The list's selection decides
 * what is shown: shownSnapshot() reads it, and refreshDetails() fills the right-hand pane from it.
 * The picked path is remembered separately, so that the row can be found again after the model has
 * changed. After such a change reselect() has to run before refreshDetails().
 */
#include "app/ui/autosave/auto_save_history_view.h"

#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/editor_controller/editor_controller.h"
#include "app/ui/autosave/auto_save_settings_view.h"
#include "app/ui/autosave/history_row_delegate.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/popover_frame.h"
#include "base/ui/reveal_in_file_manager.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrap_row_layout.h"
#include "editor/ui/dialog_user_prompts.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "model/music_document.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvel {
namespace {

// A text of the sheet in a role's colour, recoloured when the look changes.
StudioLabel *historyText(const QString &shown, double points, StudioColor color, QWidget *parent)
{
    return new StudioLabel(shown, StudioLabel::Text::AsWritten, points, color, parent);
}

// The header bar's fill under the row.
class HeaderBar : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), StudioLook::color(StudioColor::StudioRaised));
    }
};

class VerticalLine : public QWidget {
  public:
    explicit VerticalLine(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), StudioLook::color(SettingsPalette::kBorder));
    }
};

} // namespace

// The controller and the prompts are kept by reference, so both must outlive the dialog.
AutoSaveHistoryView::AutoSaveHistoryView(EditorController &controller, DialogUserPrompts &prompts,
                                         QWidget *parent)
    : QDialog(parent), m_controller(controller), m_prompts(prompts), m_model(controller)
{
    // A replaceable function and not a direct call; the reveal button runs whatever is stored here
    // at the time of the click.
    reveal = [](const QString &path) { return revealInFileManager(path); };
    setWindowTitle(text("曲の履歴"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new StudioDivider(this));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new QListView(this);
    m_list->setMinimumWidth(320);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new HistoryRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows can differ in height, so the view must not take the size of one for all the others.
    m_list->setUniformItemSizes(false);
    // The empty-history text wraps again when the list changes width.
    m_list->setResizeMode(QListView::Adjust);
    // Lets the background filled by paintEvent() show through the list.
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    body->addWidget(m_list, 0);
    body->addWidget(new VerticalLine(this));
    m_detailStack = new QStackedWidget(this);
    // The order of the two pages counts: refreshDetails() and showsDetails() take 0 as the
    // placeholder and 1 as the details.
    m_detailStack->addWidget(makePlaceholder());
    m_detailStack->addWidget(makeDetails());
    body->addWidget(m_detailStack, 1);
    column->addLayout(body, 1);

    // A row the user picks (a click, the arrow keys) is current and
    // highlighted at once; the list's focus alone makes a row current
    // without highlighting it, and that one is not shown.
    auto follow = [this] {
        // The path is replaced only when a snapshot is shown. Losing the selection, as on a
        // reload, leaves the old path in place for reselect().
        if (const std::optional<AutoSaveSnapshot> snapshot = shownSnapshot())
            m_selectedPath = snapshot->path;
        refreshDetails();
    };
    // The current row and the highlight change through separate signals, and shownSnapshot() needs
    // both. Listening to one alone could leave the pane at a state between the two.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    // On first opening no path is remembered, so reselect() leaves the list without a current row
    // and the pane starts on the placeholder.
    m_model.reload();
    reselect();
    refreshDetails();
}

QWidget *AutoSaveHistoryView::makeHeader()
{
    auto *bar = new HeaderBar(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("clock.arrow.circlepath"), 17, SettingsPalette::kAccent, bar));
    StudioLabel *title = historyText(text("曲の履歴"), 17, SettingsPalette::kTextPrimary, bar);
    title->setWeight(QFont::Bold);
    row->addWidget(title);
    row->addStretch(1);
    m_settingsButton = new StudioSymbolButton(QStringLiteral("gearshape"), StudioButton::Kind::Standard, bar);
    m_settingsButton->setLabelFrame(QSize(22, 22));
    attachStudioTooltip(m_settingsButton, [] { return text("オートセーブ設定"); });
    connect(m_settingsButton, &QAbstractButton::clicked, this, &AutoSaveHistoryView::toggleSettings);
    row->addWidget(m_settingsButton);
    m_close = new StudioButton(text("閉じる"), StudioButton::Kind::Standard, bar);
    // Closing rejects the dialog; it is accepted only after a successful restore.
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    return bar;
}

QWidget *AutoSaveHistoryView::makePlaceholder()
{
    auto *pane = new QWidget(this);
    auto *column = new QVBoxLayout(pane);
    // Equal stretches above and below keep the icon and the hint in the vertical middle of the
    // pane.
    column->addStretch(1);
    auto *icon = new SymbolLabel(QStringLiteral("doc.text.magnifyingglass"), 32, SettingsPalette::kTextTertiary, pane);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(8);
    StudioLabel *hint = historyText(text("左のリストから選択してください"), 13, SettingsPalette::kTextSecondary, pane);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return pane;
}

// Builds the pane once with empty texts. refreshDetails() fills in the values for each snapshot,
// so the widgets are reused when the selection changes.
QWidget *AutoSaveHistoryView::makeDetails()
{
    auto *pane = new QWidget(this);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    m_detailIcon = new SymbolLabel(QStringLiteral("clock.fill"), 20, SettingsPalette::kTextSecondary, pane);
    heading->addWidget(m_detailIcon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_detailTitle = historyText(QString(), 17, SettingsPalette::kTextPrimary, pane);
    m_detailTitle->setWeight(QFont::Bold);
    // The interface fonts (Noto Sans, DejaVu Sans) draw digits of equal width
    // by default, which the date and the facts want; Qt 6.4 has no switch for it.
    m_detailDate = historyText(QString(), 13, SettingsPalette::kTextSecondary, pane);
    titles->addWidget(m_detailTitle);
    titles->addWidget(m_detailDate);
    heading->addLayout(titles);
    heading->addStretch(1);
    column->addLayout(heading);

    auto *facts = new QVBoxLayout;
    facts->setSpacing(8);
    // The position in this array is the index into m_facts, and refreshDetails() writes its values
    // by the same numbers: 0 title, 1 note count, 2 creation, 3 kind. A change of order has to be
    // made in both places.
    const char *labels[4] = {"タイトル", "音符数", "作成", "種別"};
    for (int i = 0; i < 4; ++i) {
        auto *row = new QHBoxLayout;
        StudioLabel *label = historyText(text(labels[i]), 13, SettingsPalette::kTextSecondary, pane);
        // The frame is 70 wide; a longer label takes a second line.
        label->setFixedWidth(70);
        label->setWordWrap(true);
        m_facts[i] = historyText(QString(), 13, SettingsPalette::kTextPrimary, pane);
        row->addWidget(label);
        row->addWidget(m_facts[i]);
        row->addStretch(1);
        facts->addLayout(row);
    }
    column->addLayout(facts);
    column->addStretch(1);

    // At the larger text sizes the buttons are wider than the pane: the
    // Trash button then stands on a line of its own below.
    auto *buttons = new WrapRowLayout(8, 8);
    auto *restore = new StudioSymbolButton(QStringLiteral("arrow.uturn.backward"), StudioButton::Kind::Primary, pane);
    restore->setLabelText(text("このバージョンを復元"));
    restore->setSymbolColor(StudioColor::StudioFixedWhite);
    m_restore = restore;
    connect(m_restore, &QAbstractButton::clicked, this, &AutoSaveHistoryView::askRestore);
    m_reveal = new StudioSymbolButton(QStringLiteral("folder"), StudioButton::Kind::Standard, pane);
    m_reveal->setLabelFrame(QSize(26, 22));
    attachStudioTooltip(m_reveal, [] { return text("ファイルマネージャーで表示"); });
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        // The snapshot is read at the click and not stored in the button, so it is the one shown
        // at that moment.
        if (const std::optional<AutoSaveSnapshot> snapshot = shownSnapshot())
            reveal(snapshot->path);
    });
    auto *trash = new StudioSymbolButton(QStringLiteral("trash"), StudioButton::Kind::Standard, pane);
    trash->setLabelText(text("ゴミ箱へ移す…"));
    trash->setSymbolColor(SettingsPalette::kError);
    trash->setTextColorRole(SettingsPalette::kError);
    m_trash = trash;
    connect(m_trash, &QAbstractButton::clicked, this, &AutoSaveHistoryView::askDelete);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_reveal);
    buttons->addTrailingWidget(m_trash);
    column->addLayout(buttons);

    // The message is created with the pane, and refreshDetails() shows or hides it according to
    // the model's last deletion.
    m_deleteFailed = historyText(
        text("ゴミ箱へ移せませんでした。この保存はそのまま残っています。ファイルマネージャーで表示して、手でゴミ箱へ移してください。"),
        13, SettingsPalette::kError, pane);
    m_deleteFailed->setWordWrap(true);
    column->addWidget(m_deleteFailed);
    return pane;
}

// The path is stored first because reselect() searches for it. If no row has that path, the pane
// shows the placeholder, but the path stays remembered until a snapshot is picked.
void AutoSaveHistoryView::select(const QString &path)
{
    m_selectedPath = path;
    reselect();
    refreshDetails();
}

// Finds the row of the remembered path again, since row numbers do not survive a reload.
void AutoSaveHistoryView::reselect()
{
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QModelIndex index = m_model.index(row);
        // A missing path reads as an empty string too, so an empty selection must not be compared.
        // The kind is checked as well, because only a snapshot row may be selected here.
        if (!m_selectedPath.isEmpty() &&
            index.data(AutoSaveHistoryModel::PathRole).toString() == m_selectedPath &&
            m_model.kindAt(row) == AutoSaveHistoryModel::RowKind::snapshot) {
            // Makes the row current and highlights it in one step, which are the two conditions of
            // shownSnapshot(). The selection signals then run the refresh handler.
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    // A list read again has no current row; told so, the list does not make
    // its first row current when it takes the focus back (from a
    // confirmation, say), which would show a snapshot nobody picked.
    m_list->setCurrentIndex(QModelIndex());
}

bool AutoSaveHistoryView::showsDetails() const
{
    return m_detailStack->currentIndex() == 1;
}

std::optional<AutoSaveSnapshot> AutoSaveHistoryView::shownSnapshot() const
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    // A current row without a highlight was reached by focus alone and does not count as picked.
    if (!current.isValid() || !m_list->selectionModel()->isSelected(current))
        return std::nullopt;
    return m_model.snapshotAt(current);
}

void AutoSaveHistoryView::refreshDetails()
{
    const std::optional<AutoSaveSnapshot> snapshot = shownSnapshot();
    // Set before the early return, so the message is up to date even when no snapshot is shown. It
    // sits on the details page and is therefore visible only there.
    m_deleteFailed->setVisible(m_model.deleteFailed());
    if (!snapshot) {
        m_detailStack->setCurrentIndex(0);
        return;
    }
    m_detailStack->setCurrentIndex(1);
    // Snapshots taken by hand get the camera in the accent colour, automatic ones the clock.
    if (snapshot->manual)
        m_detailIcon->setSymbol(QStringLiteral("camera.fill"), SettingsPalette::kAccent);
    else
        m_detailIcon->setSymbol(QStringLiteral("clock.fill"), SettingsPalette::kTextSecondary);
    m_detailTitle->setSource(AutoSaveHistoryModel::detailTitle(*snapshot));
    m_detailDate->setSource(AutoSaveHistoryModel::absoluteDateText(snapshot->date));
    m_facts[0]->setSource(MusicDocument::shownTitle(snapshot->title));
    m_facts[1]->setSource(QString::number(snapshot->noteCount));
    // The date is worded relative to the model's clock and not to one read here.
    m_facts[2]->setSource(autoSaveDateText(*snapshot, m_model.now()));
    m_facts[3]->setSource(AutoSaveHistoryModel::kindText(*snapshot));
    // Its song did not read: there is nothing to restore.
    m_restore->setEnabled(!snapshot->unreadable);
}

// Asks first, then has the model read the snapshot, and closes the dialog only if the song was
// really replaced.
void AutoSaveHistoryView::askRestore()
{
    const std::optional<AutoSaveSnapshot> snapshot = shownSnapshot();
    // Repeats the condition that disables the button, so the method is also correct when it is
    // called another way.
    if (!snapshot || snapshot->unreadable)
        return;
    const int answer = m_prompts.ask(
        text("このバージョンを復元しますか？"), text("このバージョンを復元しますか？"),
        text("現在の編集内容は失われます。事前にスナップショットを保存することをおすすめします。"),
        {{text("復元"), QMessageBox::DestructiveRole}, {text("キャンセル"), QMessageBox::RejectRole}}, 1);
    // Answers are numbered in the order of the choices above: 0 is the restore, and anything else
    // leaves the song untouched.
    if (answer != 0)
        return;
    // The sheet stays while the snapshot is read, for another choice should
    // it not read.
    const QPointer<AutoSaveHistoryView> self(this);
    // The callback may run after the dialog has been destroyed, so it holds a QPointer and checks
    // it. With replaced false the dialog stays open.
    m_model.performRestore(*snapshot, [self](bool replaced) {
        if (self && replaced)
            self->accept();
    });
}

// Uses its own copy of the snapshot throughout, so the question and the deletion concern the same
// one even if the selection changes in between.
void AutoSaveHistoryView::askDelete()
{
    const std::optional<AutoSaveSnapshot> snapshot = shownSnapshot();
    if (!snapshot)
        return;
    const int answer = m_prompts.ask(
        text("この保存をゴミ箱へ移しますか？"), text("この保存をゴミ箱へ移しますか？"),
        AutoSaveHistoryModel::deleteMessage(*snapshot),
        {{text("ゴミ箱へ移す"), QMessageBox::DestructiveRole}, {text("キャンセル"), QMessageBox::RejectRole}}, 1);
    if (answer != 0)
        return;
    m_model.performDelete(*snapshot);
    // With the rows A, B and C and B deleted, the search finds no B and the pane returns to the
    // placeholder instead of moving on to C. If the deletion failed and B is still listed, it is
    // selected again and the failure message appears with it.
    reselect();
    refreshDetails();
}

// The same button opens and closes the popover.
void AutoSaveHistoryView::toggleSettings()
{
    if (m_popover && m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // Built on the first opening and kept afterwards, so later openings show the same settings
    // view again. The dialog is its parent and destroys it.
    if (!m_popover) {
        m_popover = new PopoverFrame(this);
        m_popover->setContent(new AutoSaveSettingsView(m_controller.appState().autoSave()));
    }
    m_popover->showAt(m_settingsButton, PopoverFrame::Edge::Below);
}

// Fills the whole dialog with the look's background colour, read at each paint, so a repaint after
// a change of look picks up the new one.
void AutoSaveHistoryView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

} // namespace orvel
