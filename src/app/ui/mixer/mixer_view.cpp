/*
 * Lays out the mixer: scrolling channel strips on the left, then a divider and the fixed master
 * strip. A track list model drives the strips: changes to its structure rebuild them all, while
 * changed data updates only the rows named. The list of strips runs parallel to the model's rows,
 * so an index means the same track in both. Voice rows also depend on app state outside that model
 * and are refreshed from its own signal.
 */
#include "app/ui/mixer/mixer_view.h"

#include "app/app_state.h"
#include "app/ui/mixer/mixer_channel_strip.h"
#include "app/ui/mixer/mixer_master_strip.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/arrangement/track_list_model.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace orvel {

namespace {

// The 1-point line between the strips and the master strip.
class MixerDivider : public QWidget {
  public:
    explicit MixerDivider(QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioShadowStrong));
    }
};

} // namespace

MixerView::MixerView(AppState &app, MixerMeterModel &meter, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("mixerView"));
    PianoRollViewModel &model = app.pianoRollVM();
    m_tracks = new TrackListModel(model, model.voiceColors(), this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget(m_scroll);
    m_row->setObjectName(QStringLiteral("mixerStripRow"));
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(6, 6, 6, 6);
    m_rowLayout->setSpacing(6);
    // The stretch stays last and takes the spare width, keeping a few strips packed to the left.
    // rebuildStrips inserts in front of it.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    row->addWidget(m_scroll, 1);

    row->addWidget(new MixerDivider(this));

    auto *masterBox = new QWidget(this);
    auto *masterLayout = new QVBoxLayout(masterBox);
    masterLayout->setContentsMargins(kMasterPadding, kMasterPadding, kMasterPadding, kMasterPadding);
    m_master = new MixerMasterStrip(app, meter, masterBox);
    masterLayout->addWidget(m_master);
    // 132 for the strip plus 8 on each side makes 148. With this width fixed, resizing the panel
    // changes only the scroll area.
    masterBox->setFixedWidth(kMasterWidth + 2 * kMasterPadding);
    row->addWidget(masterBox);

    // Inserting, removing or moving a track shifts the index of others, so these signals all
    // rebuild the whole row.
    connect(m_tracks, &QAbstractItemModel::modelReset, this, &MixerView::rebuildStrips);
    connect(m_tracks, &QAbstractItemModel::rowsInserted, this, &MixerView::rebuildStrips);
    connect(m_tracks, &QAbstractItemModel::rowsRemoved, this, &MixerView::rebuildStrips);
    connect(m_tracks, &QAbstractItemModel::rowsMoved, this, &MixerView::rebuildStrips);
    connect(m_tracks, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Both ends are included: a change from row 2 to row 4 updates strips 2, 3 and 4.
                for (int r = from.row(); r <= to.row(); ++r)
                    rowChanged(r);
            });
    connect(&app, &AppState::propertyChanged, this, [this](AppState::Property p) {
        // These changes can alter what a voice row shows without any change in the track model.
        if (p == AppState::Property::tracksNeedingSynthesis || p == AppState::Property::config)
            refreshVoiceRows();
    });
    // Rows already in the model send no insert signal, so the first strips are made here.
    rebuildStrips();
}

MixerView::~MixerView() = default;

void MixerView::rebuildStrips()
{
    // Strips are few and a structural change is rare: they are made anew.
    qDeleteAll(m_strips);
    // The deleted strips have left the layout by themselves, so only the stretch remains and index
    // 0 is again the first place. The list still holds their old pointers and is emptied before
    // anything can use them.
    m_strips.clear();
    const auto &rows = m_tracks->rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *strip = new MixerChannelStrip(m_app, rows[i], i, m_row);
        m_rowLayout->insertWidget(i, strip);
        m_strips.append(strip);
    }
}

void MixerView::rowChanged(int row)
{
    // A row without a strip is ignored, including the -1 of an invalid index.
    if (row >= 0 && row < m_strips.size())
        m_strips[row]->setRow(m_tracks->row(row), row);
}

void MixerView::refreshVoiceRows()
{
    for (MixerChannelStrip *strip : m_strips)
        strip->refreshVoiceRow();
}

void MixerView::paintEvent(QPaintEvent *event)
{
    // Fills just the exposed part; this is the ground seen around the master card and its rounded
    // corners.
    QPainter(this).fillRect(event->rect(), StudioLook::color(StudioColor::StudioBackground));
}

} // namespace orvel
