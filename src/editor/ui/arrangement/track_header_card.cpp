/*
 * Builds a track's card, mirrors the model's track on it and sends the user's changes back to the
 * model. Model, colour and language signals drive the updates: refresh takes a snapshot with read,
 * compares it with m_shown and hands a changed one to present, which updates the controls.
 * Controls, menu and rename work in the other direction and look the track up by id at the moment
 * they act, since its index can shift. The controls come from the shared Parts, with plain ones
 * where a builder is not set, so Parts must be filled before a card is constructed.
 */
#include "editor/ui/arrangement/track_header_card.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/studio_palette.h"
#include "base/ui/hex_color.h"
#include "base/ui/popover_frame.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/editor_panel_texts.h"
#include "editor/piano_roll_view_model.h"
#include "editor/arrangement/track_card_actions.h"
#include "editor/ui/toolbar/note_color_picker_view.h"
#include "editor/ui/arrangement/pan_slider.h"
#include "editor/ui/arrangement/track_card_accessible.h"
#include "editor/ui/arrangement/track_card_frame.h"
#include "editor/ui/arrangement/track_name_label.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/pictures/user_image_chooser.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/ui/arrangement/track_voice_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "editor/ui/voices/voice_avatar_view.h"
#include "editor/voices/voice_color_store.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// Opacity of the avatar while the track is not audible; an audible track uses 1.0.
constexpr double kDimmedOpacity = 0.45;

// Builds the default switch. The tooltip key is a function, asked once here and again after each
// state change, because the help text names the action the next click performs.
TrackHeaderCard::Switch plainSwitch(QWidget *parent, TrackHeaderCard::SwitchKind kind,
                                    const QColor &onColor, std::function<QString()> tooltipKey,
                                    std::function<void()> toggle)
{
    const bool mute = kind == TrackHeaderCard::SwitchKind::Mute;
    auto *button = new TrackToggleButton(mute ? QStringLiteral("speaker.slash.fill") : QStringLiteral("headphones"),
                                         tooltipKey(), onColor, parent);
    button->action = std::move(toggle);
    return {button, [button, tooltipKey](bool on) {
                button->setOn(on);
                button->setTooltipKey(tooltipKey());
            }};
}

// Builds the default fader. Only the pan slider takes the track's colour; the volume slider
// accepts the tint argument and ignores it, so both fit the same Fader type.
TrackHeaderCard::Fader plainFader(QWidget *parent, TrackHeaderCard::FaderKind kind,
                                  std::function<void()> onBegin, std::function<void(double)> onChange)
{
    if (kind == TrackHeaderCard::FaderKind::Pan) {
        auto *slider = new PanSlider(parent);
        slider->onBegin = std::move(onBegin);
        slider->onChange = std::move(onChange);
        return {slider, [slider](double value, const QColor &tint) {
                    slider->setValue(value);
                    slider->setTint(tint);
                }};
    }
    auto *slider = new VerticalVolumeSlider(parent);
    slider->onBegin = std::move(onBegin);
    slider->onChange = std::move(onChange);
    return {slider, [slider](double value, const QColor &) { slider->setValue(value); }};
}

} // namespace

// One set shared by all cards and open to change. The builders are read while a card is
// constructed, so a later change reaches new cards only, whereas the picture functions are read
// each time the menu needs them.
TrackHeaderCard::Parts &TrackHeaderCard::parts()
{
    static Parts shared;
    return shared;
}

// Creates the controls, lays them out, connects the signals and then fills everything from the
// model. The host's callbacks are still empty at this point, so the first fill shows no synthesis
// warning; it can appear with a later refresh, once needsSynthesis is set.
TrackHeaderCard::TrackHeaderCard(PianoRollViewModel &model, const QUuid &trackID, QWidget *parent)
    : QWidget(parent), m_model(&model), m_trackID(trackID)
{
    TrackCardAccessible::install();
    setFixedHeight(kHeight);
    presentMenu = [](QMenu &menu, const QPoint &at) { menu.exec(at); };
    const Parts &made = parts();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // A missing builder and a builder that returns no widget both end in the default voice avatar.
    m_avatar = made.makeAvatar ? made.makeAvatar(this) : Avatar{};
    if (!m_avatar.widget) {
        auto *picture = new VoiceAvatarView(this);
        m_avatar = {picture,
                    [picture](const QString &voice, const QColor &tint) {
                        picture->setVoice(voice);
                        picture->setTint(tint);
                    },
                    [picture](double opacity) { picture->setOpacity(opacity); }};
    }
    m_avatar.widget->setFixedSize(kHeight, kHeight);
    // The widget takes ownership of the effect. present finds it again through graphicsEffect(),
    // so no separate pointer is kept.
    if (!m_avatar.fade)
        m_avatar.widget->setGraphicsEffect(new QGraphicsOpacityEffect(m_avatar.widget));
    row->addWidget(m_avatar.widget);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(5);
    column->addStretch(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    m_name = new TrackNameLabel(this);
    attachStudioTooltip(m_name, [] { return text("ダブルクリックでピアノロールを開く"); });
    nameRow->addWidget(m_name, 1);
    // Shares the row with the name label. Outside a rename the label shows and the field is
    // hidden; startRename swaps them, and commitRename and cancelRename swap them back.
    m_nameField = new QLineEdit(this);
    m_nameField->setFont(scaledFont(13));
    m_nameField->hide();
    m_nameField->installEventFilter(this);
    connect(m_nameField, &QLineEdit::returnPressed, this, &TrackHeaderCard::commitRename);
    nameRow->addWidget(m_nameField, 1);
    auto *warning = new QLabel(this);
    m_warning = warning;
    attachStudioTooltip(m_warning, [] {
        return text("このトラックの声はまだ合成されていません。合成し直すと鳴ります");
    });
    m_warning->hide();
    nameRow->addWidget(m_warning);
    column->addLayout(nameRow);

    m_voiceButton = new TrackVoiceButton(this);
    m_voiceButton->setProperty("orvelVoiceButton", true);
    attachStudioTooltip(m_voiceButton, [] { return text("このトラックで歌う声を選ぶ（▶で試聴できます）"); });
    // The callback is looked up at the click, so the host may set it after the card is
    // constructed.
    connect(m_voiceButton, &QAbstractButton::clicked, this, [this] {
        if (onToggleVoice)
            onToggleVoice();
    });
    column->addWidget(m_voiceButton);

    auto *switches = new QHBoxLayout;
    switches->setSpacing(6);
    // Works on a copy, so falling back to plainSwitch leaves the shared Parts unset.
    decltype(Parts::makeSwitch) makeSwitch = made.makeSwitch;
    if (!makeSwitch)
        makeSwitch = plainSwitch;
    // The tooltip function reads m_shown, so present has to store the new state before it calls
    // show. The toggle finds the index at the click, and a track that is gone makes the click do
    // nothing.
    m_mute = makeSwitch(this, SwitchKind::Mute, StudioLook::color(StudioColor::StudioDanger),
                        [this] { return QString::fromUtf8(m_shown.muted ? "ミュート解除" : "ミュート"); },
                        [this] {
                            if (m_model && index() >= 0)
                                m_model->toggleTrackMute(index());
                        });
    m_solo = makeSwitch(this, SwitchKind::Solo, StudioLook::color(StudioColor::StudioOrange),
                        [this] { return QString::fromUtf8(m_shown.solo ? "ソロ解除" : "ソロ"); },
                        [this] {
                            if (m_model && index() >= 0)
                                m_model->toggleTrackSolo(index());
                        });
    decltype(Parts::makeFader) makeFader = made.makeFader;
    if (!makeFader)
        makeFader = plainFader;
    // The first callback gives the model the undo label when the adjustment begins; the second
    // passes on each new value. The label is translated at that moment and so follows the current
    // language.
    m_pan = makeFader(
        this, FaderKind::Pan,
        [this] {
            if (m_model)
                m_model->pendingMixUndoLabel = text("パン");
        },
        [this](double value) {
            if (m_model && index() >= 0)
                m_model->setTrackPan(value, index());
        });
    m_pan.widget->setMinimumWidth(36);
    m_pan.widget->setFixedHeight(14);
    switches->addWidget(m_mute.widget);
    switches->addWidget(m_solo.widget);
    switches->addWidget(m_pan.widget, 1);
    column->addLayout(switches);
    column->addStretch(1);
    row->addLayout(column, 1);

    m_volume = makeFader(
        this, FaderKind::Volume,
        [this] {
            if (m_model)
                m_model->pendingMixUndoLabel = text("音量");
        },
        [this](double value) {
            if (m_model && index() >= 0)
                m_model->setTrackVolume(value, index());
        });
    m_volume.widget->setFixedWidth(16);
    auto *faderColumn = new QVBoxLayout;
    faderColumn->setContentsMargins(0, 8, 10, 8);
    faderColumn->addWidget(m_volume.widget);
    row->addLayout(faderColumn);

    // Created after the other controls and raised, so that it paints over them. It lets the mouse
    // through, which keeps the controls beneath it usable.
    m_frame = new TrackCardFrame(this);
    m_frame->raise();

    using Property = PianoRollViewModel::Property;
    // Of the model's properties only these three trigger a refresh here: the document for the
    // track's own data, the current index for the selection, and the expanded voice track for the
    // voice button.
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](Property property) {
        if (property == Property::document || property == Property::currentTrackIndex
            || property == Property::expandedVoiceTrackID)
            refresh();
    });
    // The card's colour is worked out from the voice colours as well as the track, so a change
    // there can alter the card while the document stays the same.
    connect(&model.voiceColors(), &VoiceColorStore::overridesChanged, this, &TrackHeaderCard::refresh);
    connect(&model.voiceColors(), &VoiceColorStore::assignedChanged, this, &TrackHeaderCard::refresh);
    // The placeholder is stored as translated text and must be set again, while the voice button
    // only needs to be repainted.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        m_nameField->setPlaceholderText(text("名前"));
        m_voiceButton->update();
    });
    m_nameField->setPlaceholderText(text("名前"));
    // m_shown is still invalid here, which makes present fill every piece.
    present(read());
}

// The body runs before QWidget deletes the children, so the name field can still be read. If the
// model has already gone, its QPointer is null and commitRename only restores the widgets.
TrackHeaderCard::~TrackHeaderCard()
{
    // A card that goes while its name is edited keeps the edit.
    if (m_renaming)
        commitRename();
}

PopoverFrame *TrackHeaderCard::colorPopover() const
{
    return m_colorPopover;
}

QAbstractButton *TrackHeaderCard::voiceButton() const
{
    return m_voiceButton;
}

// Searches the song's tracks by id on each call. Inserting, moving or deleting other tracks shifts
// positions, so callers should not keep the result across a change to the model. A result of 0 or
// more also proves that the model exists.
qsizetype TrackHeaderCard::index() const
{
    if (!m_model)
        return -1;
    const QList<MusicTrack> &tracks = m_model->document().tracks;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks.at(i).id == m_trackID)
            return i;
    }
    return -1;
}

// Takes everything the card displays in one snapshot. With the track or model gone it returns the
// defaults with valid false, which refresh uses to leave the card alone. A new displayed property
// belongs in Shown, whose comparison then covers it.
TrackHeaderCard::Shown TrackHeaderCard::read() const
{
    Shown shown;
    const qsizetype at = index();
    if (at < 0)
        return shown;
    const MusicDocument &song = m_model->document();
    const MusicTrack &track = song.tracks.at(at);
    shown.valid = true;
    shown.name = track.name;
    shown.voice = track.characterName;
    shown.colorHex = EditorPanelTexts::trackColorHex(track, m_model->voiceColors());
    shown.selected = m_model->currentTrackIndex() == at;
    shown.audible = song.isTrackAudible(track);
    shown.muted = track.isMuted;
    shown.solo = track.isSolo;
    shown.volume = track.volume;
    shown.pan = track.pan;
    // An empty optional, meaning no track is expanded, never equals one that holds an id.
    shown.expanded = m_model->expandedVoiceTrackID() == std::optional<QUuid>(m_trackID);
    shown.warning = needsSynthesis && needsSynthesis(m_trackID);
    return shown;
}

// The comparison covers the whole snapshot, so a document change that concerns other tracks
// usually stops here.
void TrackHeaderCard::refresh()
{
    const Shown shown = read();
    if (!shown.valid || shown == m_shown)
        return; // a track that is gone leaves the card as it was
    present(shown);
}

void TrackHeaderCard::present(const Shown &shown)
{
    // Only the pieces whose state changed are given it again: a mute, a
    // solo or a fader's move repaints its switch or fader and what it dims,
    // never the whole card with its picture and texts.
    const Shown before = m_shown;
    // The first valid snapshot has nothing to be compared with, so every piece is set, even where
    // its value equals a default.
    const bool all = !before.valid;
    // Stored before any control is updated, because the switch tooltips read it. When muted goes
    // from false to true, m_mute.show(true) asks for its key and already gets the text for
    // unmuting.
    m_shown = shown;
    const QColor tint = colorFromHex(shown.colorHex);
    const bool tinted = all || shown.colorHex != before.colorHex;
    if (all || shown.name != before.name) {
        setAccessibleName(shown.name);
        m_name->setText(shown.name);
    }
    // The avatar takes voice and tint together, so a change in either hands it both.
    if (tinted || shown.voice != before.voice)
        m_avatar.show(shown.voice, tint);
    if (all || shown.audible != before.audible) {
        const double opacity = shown.audible ? 1.0 : kDimmedOpacity;
        // An avatar with its own fade was given no effect in the constructor, so exactly one of
        // the two ways of dimming applies.
        if (m_avatar.fade) {
            m_avatar.fade(opacity);
        } else if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_avatar.widget->graphicsEffect())) {
            effect->setOpacity(opacity);
            // The effect's own repaint draws the picture it kept of the
            // avatar; at full opacity the avatar must draw itself.
            m_avatar.widget->update();
        }
    }
    if (tinted || shown.voice != before.voice || shown.expanded != before.expanded) {
        m_voiceButton->voice = shown.voice;
        m_voiceButton->tint = tint;
        m_voiceButton->colorHex = shown.colorHex;
        m_voiceButton->expanded = shown.expanded;
        // Must come before setChecked, which Qt ignores on a button that is not checkable.
        m_voiceButton->setCheckable(true);
        m_voiceButton->setChecked(shown.expanded);
        m_voiceButton->update();
    }
    if (shown.warning && (all || !before.warning)) {
        QFont font = scaledFont(10);
        static_cast<QLabel *>(m_warning)->setPixmap(
            studioSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                         StudioLook::color(StudioColor::StudioWarning), QFontMetricsF(font).height() * 0.8,
                         devicePixelRatioF()));
    }
    m_warning->setVisible(shown.warning);
    // Switches and faders receive their state at every present without a comparison, so a show
    // function from Parts must accept the same value repeatedly.
    m_mute.show(shown.muted);
    m_solo.show(shown.solo);
    m_pan.show(shown.pan, tint);
    m_volume.show(shown.volume, tint);
    if (all || shown.selected != before.selected) {
        m_frame->setSelected(shown.selected);
    }
}

// Does nothing once the track or model is gone. The selection border is not touched here; it
// follows when the model reports the new current index.
void TrackHeaderCard::select()
{
    if (m_model && index() >= 0)
        m_model->selectTrack(index());
}

// Fills the full rectangle, square corners included; the frame on top rounds them off.
void TrackHeaderCard::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioRaised));
}

// The frame is in no layout, so it has to be sized here to cover the card. Raising it again keeps
// it above children added since.
void TrackHeaderCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    m_frame->raise();
}

// The base class is not called, as it would ignore the event and pass the press on to the parent
// widget.
void TrackHeaderCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        select();
}

// Selects first, so that the host's callback finds this track current in the model.
void TrackHeaderCard::openRoll()
{
    if (!m_model || index() < 0)
        return;
    select();
    if (onOpenRoll)
        onOpenRoll();
}

// Qt delivers an ordinary press before the double click, so the track has normally been selected
// already and openRoll selects it once more.
void TrackHeaderCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        openRoll();
}

// Gathers what the menu depends on, lets TrackCardActions decide the entries and connects each one
// to runMenuItem. Without a track no menu appears.
void TrackHeaderCard::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_model || index() < 0)
        return;
    const Parts &made = parts();
    // Copied when the menu opens and carried along with each action, so the picture commands apply
    // to the voice the menu was built for, even if the track's voice changes meanwhile.
    const QString voice = m_shown.voice;
    TrackCardActions::MenuInput input;
    input.voice = voice;
    input.hasVoiceImage = !voice.isEmpty()
                          && (made.hasVoiceImage ? made.hasVoiceImage(voice)
                                                 : UserImageStore::shared().hasVoiceImage(voice));
    const QHash<QString, QString> &overrides = m_model->voiceColors().overrides();
    input.hasColorOverride = !overrides.isEmpty() && overrides.contains(voice);
    input.trackCount = m_model->document().tracks.size();

    // The menu is not the card's child and its actions run after it closed:
    // deleting the track removes this card.
    QMenu menu;
    for (const TrackCardActions::MenuEntry &entry : TrackCardActions::menu(input)) {
        if (entry.item == TrackCardActions::Item::Separator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(AppLanguage::shared().localized(entry.key));
        action->setEnabled(entry.enabled);
        action->setData(static_cast<int>(entry.item));
        connect(action, &QAction::triggered, this, [this, item = entry.item, voice] {
            // The zero timer defers the command to the event loop. With the card as its context,
            // Qt drops the call if the card is deleted first.
            QTimer::singleShot(0, this, [this, item, voice] { runMenuItem(static_cast<int>(item), voice); });
        });
    }
    if (presentMenu)
        presentMenu(menu, event->globalPos());
}

// Carries out a chosen command. The index is looked up afresh because the song may have changed
// since the menu opened. Nothing touches the card after the switch, which matters for Delete,
// since removing the track can remove the card with it.
void TrackHeaderCard::runMenuItem(int chosen, const QString &voice)
{
    const auto item = static_cast<TrackCardActions::Item>(chosen);
    using Item = TrackCardActions::Item;
    const qsizetype at = index();
    if (!m_model || at < 0)
        return;
    switch (item) {
    case Item::OpenRoll:
        openRoll();
        break;
    case Item::Rename:
        startRename();
        break;
    case Item::ChangeColor:
        openColorPicker();
        break;
    case Item::ChooseVoiceImage:
        if (parts().chooseVoiceImage) {
            parts().chooseVoiceImage(voice, window());
        } else {
            // The picture goes to the voice as it was when chosen.
            chooseUserImage(UserImageShape::RoundedSquare, text("声の絵の位置と大きさ"),
                            [voice](const QImage &picture, const QRectF &crop) {
                                return UserImageStore::shared().saveVoiceImage(voice, picture,
                                                                               crop);
                            });
        }
        break;
    case Item::RemoveVoiceImage:
        if (parts().removeVoiceImage)
            parts().removeVoiceImage(voice);
        else
            UserImageStore::shared().removeVoiceImage(voice);
        break;
    case Item::RestoreVoiceColor:
        // Uses the track's index rather than the copied voice, so it acts on the track as it is
        // now.
        m_model->applyVoiceColorOfTrack(at);
        break;
    case Item::Duplicate:
        m_model->duplicateTrack(at);
        break;
    case Item::Delete:
        m_model->deleteTrack(at);
        break;
    case Item::Separator:
        break;
    }
}

// The model needs no check of its own, because index() gives -1 without one. The field is shown
// before it gets the focus, and its text is selected so that typing replaces the old name.
void TrackHeaderCard::startRename()
{
    const qsizetype at = index();
    if (at < 0)
        return;
    m_nameField->setText(m_model->document().tracks.at(at).name);
    m_renamingID = m_trackID;
    m_renaming = true;
    m_name->hide();
    m_nameField->show();
    m_nameField->setFocus();
    m_nameField->selectAll();
}

void TrackHeaderCard::commitRename()
{
    if (!m_renaming)
        return;
    // Cleared before anything else: hiding the field below sends a Hide event to eventFilter,
    // which would otherwise commit a second time.
    m_renaming = false;
    if (m_model) {
        // The new name is matched against the current tracks by the id noted at the start. An
        // empty result means there is nothing to rename, and the field closes all the same.
        if (const auto rename = TrackCardActions::commitRename(m_model->document().tracks, m_renamingID,
                                                               m_nameField->text()))
            m_model->renameTrack(rename->index, rename->name);
    }
    m_renamingID.reset();
    m_nameField->hide();
    m_name->show();
}

void TrackHeaderCard::cancelRename()
{
    if (!m_renaming)
        return;
    // Has to be cleared before the field is hidden, or the Hide handler in eventFilter would
    // commit the very edit being cancelled.
    m_renaming = false;
    m_nameField->hide();
    m_name->show();
}

bool TrackHeaderCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameField) {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_renaming) {
            cancelRename();
            // Returning true consumes the key, so Escape ends the rename and goes no further.
            return true;
        }
        // The field leaving the screen while it is edited keeps the edit.
        if (event->type() == QEvent::Hide && m_renaming)
            commitRename();
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the colour picker beside the card, starting from the colour shown now. Both of its
// callbacks look the track up again when they run and then close the popover, even if the track
// has gone.
void TrackHeaderCard::openColorPicker()
{
    const qsizetype at = index();
    if (!m_model || at < 0)
        return;
    const QString voice = m_shown.voice;
    const QHash<QString, QString> &overrides = m_model->voiceColors().overrides();
    std::function<void()> reset;
    // Holds the card weakly: the model change made just before may remove the card, and closing
    // then does nothing.
    auto close = [frame = QPointer<TrackHeaderCard>(this)] {
        if (frame && frame->m_colorPopover)
            frame->m_colorPopover->hide();
    };
    // Only a voice with a colour override gets a reset action; otherwise the picker receives an
    // empty function.
    if (!overrides.isEmpty() && overrides.contains(voice)) {
        reset = [this, close] {
            if (m_model && index() >= 0)
                m_model->applyVoiceColorOfTrack(index());
            close();
        };
    }
    // A track without a voice passes nullopt instead of an empty name.
    auto *picker = new NoteColorPickerView(
        m_shown.colorHex, voice.isEmpty() ? std::nullopt : std::optional<QString>(voice), reset,
        [this, close](const QString &hex) {
            if (m_model && index() >= 0)
                m_model->setTrackColor(hex, index());
            close();
        });
    // The popover is created at first use and kept for later openings, while each opening gives it
    // a new picker with the current colour and voice.
    if (!m_colorPopover)
        m_colorPopover = new PopoverFrame(this);
    m_colorPopover->setMouseReplay(true);
    m_colorPopover->setContent(picker);
    m_colorPopover->showAt(this, PopoverFrame::Edge::Right);
}

} // namespace orvel
