/*
 * Lets the user zoom and place a picture under the crop frame and hands the resulting square to
 * the save action. The crop area's geometry is the one source of truth: slider, zoom buttons and
 * reset only change the area, whose geometryChanged signal comes back to geometryChanged() here to
 * refresh the controls. save() reads picture and crop from the area at that moment. Saving and
 * cancelling both end in closeOnce(), which lets the sheet finish a single time.
 */
#include "editor/ui/pictures/user_image_adjust_sheet.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/text_fit.h"
#include "base/ui/tool_button.h"
#include "editor/ui/pictures/picture_crop_area.h"
#include "editor/ui/pictures/picture_alert.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// Fills the sheet with the panel colour from an event filter, which sees the paint event before
// the sheet does.
class SheetBackground : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The cast holds because the constructor installs this filter on the sheet alone, and
            // the sheet is a widget.
            auto *widget = static_cast<QWidget *>(watched);
            QPainter painter(widget);
            painter.fillRect(widget->rect(), StudioLook::color(StudioColor::StudioPanel));
        }
        // False lets the event go on to the sheet. The painter above has ended by then, as a
        // widget can have only one active painter at a time.
        return false;
    }
};

ToolButton *adjustZoomButton(const QString &symbol, const QString &key, QWidget *parent)
{
    auto *button = new ToolButton(symbol, parent);
    button->setLabelFrame(QSize(22, 22));
    button->setLabelColor(StudioColor::StudioTextTertiary);
    // The tooltip gets a function rather than a text, so the key is looked up when that function
    // is called.
    attachStudioTooltip(button, [key] { return AppLanguage::shared().localized(key); });
    return button;
}

// Maps zoom linearly onto the slider and rounds to the nearest step: zoom 2.5 gives 1.5 / 3 * 3000
// = 1500.
int sliderValue(double zoom)
{
    const double span = PictureCropGeometry::kMaxZoom - PictureCropGeometry::kMinZoom;
    return int(std::lround((zoom - PictureCropGeometry::kMinZoom) / span *
                           UserImageAdjustSheet::kSliderSteps));
}

// The inverse of sliderValue(): 1000 gives 1 + 3 * 1000 / 3000 = 2. The span is a double, so the
// division keeps its fraction.
double sliderZoom(int value)
{
    const double span = PictureCropGeometry::kMaxZoom - PictureCropGeometry::kMinZoom;
    return PictureCropGeometry::kMinZoom + span * value / UserImageAdjustSheet::kSliderSteps;
}

} // namespace

UserImageAdjustSheet::UserImageAdjustSheet(QImage picture, UserImageShape shape,
                                           const QString &title, SaveAction onSave, QWidget *parent)
    : QDialog(parent), m_onSave(std::move(onSave))
{
    setWindowTitle(title);
    installEventFilter(new SheetBackground(this));
    const int side = int(PictureCropGeometry::kSide);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // The window keeps to the layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *heading = new StudioLabel(title, StudioLabel::Text::AsWritten, 15, StudioColor::StudioText, this);
    heading->setWeight(QFont::DemiBold);
    column->addWidget(heading);

    auto *hint = new StudioLabel(
        QStringLiteral("ドラッグで位置を、下のつまみ（トラックパッドではピンチ）で大きさを合わせます。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary, this);
    hint->setWordWrap(true);
    hint->setFixedWidth(side);
    column->addWidget(hint);

    // The picture is moved into the area, which owns it from here on; save() reads it back from
    // there.
    m_area = new PictureCropArea(std::move(picture), shape, this);
    m_area->setAccessibleName(title);
    column->addWidget(m_area, 0, Qt::AlignHCenter);

    auto *zoomRow = new QHBoxLayout;
    zoomRow->setSpacing(8);
    m_zoomOut = adjustZoomButton(QStringLiteral("minus.magnifyingglass"), QStringLiteral("縮小"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kSliderSteps);
    m_slider->setAccessibleName(title);
    m_zoomIn = adjustZoomButton(QStringLiteral("plus.magnifyingglass"), QStringLiteral("拡大"), this);
    m_zoomLabel = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                  StudioColor::StudioTextTertiary, this);
    m_zoomLabel->setFamilyHint(QFont::Monospace);
    // A fixed width keeps the slider beside it from changing length as the number changes.
    m_zoomLabel->setFixedWidth(40);
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomRow->addWidget(m_zoomOut);
    zoomRow->addWidget(m_slider, 1);
    zoomRow->addWidget(m_zoomIn);
    zoomRow->addWidget(m_zoomLabel);
    column->addLayout(zoomRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const AppLanguage &language = AppLanguage::shared();
    m_reset = new StudioButton(language.localized(QStringLiteral("最初に戻す")),
                               StudioButton::Kind::Standard, this);
    m_cancel = new StudioButton(language.localized(QStringLiteral("キャンセル")),
                                StudioButton::Kind::Standard, this);
    m_save = new StudioButton(language.localized(QStringLiteral("保存")), StudioButton::Kind::Primary, this);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // The window manager writes the title again in the title bar, beside
    // the window's buttons: the sheet is at least as wide as that needs, so
    // a long title (English) is not shortened there.
    const QMargins margins = column->contentsMargins();
    // The margins are taken off because the layout adds them again: a title needing 500 gets a 460
    // wide spacer between margins of 20. Its height is zero, as only the width matters.
    column->addItem(new QSpacerItem(TextFit::titleBarWidth(title) - margins.left() - margins.right(), 0,
                                    QSizePolicy::Fixed, QSizePolicy::Fixed));

    // Zooming by a factor instead of an amount makes each click look equally strong at any zoom.
    connect(m_zoomOut, &QAbstractButton::clicked, this,
            [this] { m_area->setZoom(m_area->geometry().zoom / PictureCropGeometry::kZoomStep); });
    connect(m_zoomIn, &QAbstractButton::clicked, this,
            [this] { m_area->setZoom(m_area->geometry().zoom * PictureCropGeometry::kZoomStep); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Values set by geometryChanged() must not come back as a zoom, or the slider's rounding
        // would alter it: 1.2344 sits at step 234, which reads as 1.234.
        if (!m_syncingSlider)
            m_area->setZoom(sliderZoom(value));
    });
    connect(m_reset, &QAbstractButton::clicked, m_area, &PictureCropArea::reset);
    connect(m_cancel, &QAbstractButton::clicked, this, &UserImageAdjustSheet::reject);
    connect(m_save, &QAbstractButton::clicked, this, &UserImageAdjustSheet::save);
    connect(m_area, &PictureCropArea::geometryChanged, this, &UserImageAdjustSheet::geometryChanged);
    followTextScale(this);
    // Sets the controls for the starting geometry. It touches the slider, label and buttons, so it
    // has to come after they are all created.
    geometryChanged();
    m_save->setFocus();
}

QRectF UserImageAdjustSheet::cropRect() const
{
    return m_area->geometry().cropRect();
}

void UserImageAdjustSheet::geometryChanged()
{
    const PictureCropGeometry &geometry = m_area->geometry();
    m_zoomOut->setEnabled(geometry.canZoomOut());
    m_zoomIn->setEnabled(geometry.canZoomIn());
    m_reset->setEnabled(!geometry.isAtStart());
    // One decimal is shown, so a zoom of 1.5625 reads as 1.6 with a multiplication sign.
    m_zoomLabel->setSource(QString::number(geometry.zoom, 'f', 1) + QChar(0x00D7));
    m_syncingSlider = true;
    // setValue() emits valueChanged synchronously, so the flag needs to be up only around this
    // call.
    m_slider->setValue(sliderValue(geometry.zoom));
    m_syncingSlider = false;
}

void UserImageAdjustSheet::save()
{
    // A second click or key press after closing must not store the picture twice.
    if (m_closed)
        return;
    // A missing save action counts as a failure: the alert appears and the sheet stays open with
    // the user's placement intact.
    if (m_onSave && m_onSave(m_area->picture(), cropRect())) {
        closeOnce(QDialog::Accepted);
        return;
    }
    showPictureAlert(AppLanguage::shared().localized(QStringLiteral("絵を保存できませんでした。")));
}

void UserImageAdjustSheet::closeOnce(int result)
{
    if (m_closed)
        return;
    // Set before done(), whose signals may run code that calls back into this sheet.
    m_closed = true;
    QDialog::done(result);
}

// QDialog sends Escape and the title bar's close button here too, so they pass the same guard as
// Cancel.
void UserImageAdjustSheet::reject()
{
    closeOnce();
}

void UserImageAdjustSheet::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, so it is accepted beside a plain Return.
    // Other combinations go to QDialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            save();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvel
