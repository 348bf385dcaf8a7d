#pragma once

#include "editor/piano_roll_view_model.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QLineEdit;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

namespace orvel {

class PacedWork;
class StudioButton;
class StudioLabel;

// The side panel for the selected notes of the current track: what they
// are (name, number, place and length, or range and count), and their
// lyric, velocity, length in note units, slur, and the bulk edits octave
// and semitone up and down and delete. Every edit is one undo step of the
// model. The lyric and velocity controls are edit buffers: they refill from
// the first selected note when the selection changes, and otherwise hold
// what the user typed or dragged. The lyric field also follows its note's
// lyric as it changes elsewhere (the lyric popover, undo) while the user has
// not typed in it, so that Return never writes an older lyric back.
class NoteInspectorView : public QWidget
{
    Q_OBJECT

public:
    explicit NoteInspectorView(PianoRollViewModel &model, QWidget *parent = nullptr);

    // For tests and the screenshot tool.
    QLineEdit *lyricField() const { return m_lyric; }
    QSlider *velocitySlider() const { return m_velocity; }
    StudioLabel *titleLabel() const { return m_title; }
    StudioLabel *countLabel() const { return m_count; }
    StudioButton *button(const QString &key) const;
    bool showsPlaceholder() const;
    // The information rows as shown, label and value.
    QList<std::pair<QString, QString>> informationRows() const;

    // Runs a scheduled refresh now, the form's return from the empty page
    // included.
    void refreshNow();
    // Whether a refresh, or the form's return, is still to come.
    bool refreshPending() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makePlaceholder();
    QWidget *makeSections();
    QWidget *sectionTitle(const QString &symbol, const QString &key, QWidget *trailing = nullptr);
    StudioButton *addButton(QLayout *row, const QString &text, bool lookedUp, std::function<void()> action);

    void modelPropertyChanged(PianoRollViewModel::Property property);
    void scheduleRefresh();
    // With `formAtOnce` false, the form's return from the empty page waits
    // for the window to rest.
    void refresh(bool formAtOnce);
    void refillBuffers();
    void followShownLyric();
    void commitLyric();
    void velocityMoved(int value);
    void applyVelocity();
    void focusCanvas();
    // Texts that are not looked-up labels follow a change of the language.
    void relabel();

    QPointer<PianoRollViewModel> m_model;
    QWidget *m_header = nullptr;
    StudioLabel *m_title = nullptr;
    StudioLabel *m_count = nullptr;
    QStackedWidget *m_pages = nullptr;
    QVBoxLayout *m_infoRows = nullptr;
    // The name and value labels of each information row, in order.
    QList<std::pair<StudioLabel *, StudioLabel *>> m_infoLabels;
    QLineEdit *m_lyric = nullptr;
    StudioLabel *m_lyricHint = nullptr;
    QSlider *m_velocity = nullptr;
    StudioLabel *m_velocityValue = nullptr;
    QList<std::pair<QString, StudioButton *>> m_buttons;
    QSet<StudioButton *> m_lookedUpButtons;
    PacedWork *m_formReturn = nullptr;
    bool m_refreshScheduled = false;
    bool m_filling = false;
};

} // namespace orvel
