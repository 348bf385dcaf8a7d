#pragma once

#include "editor/pictures/picture_crop_geometry.h"

#include <QDialog>
#include <QImage>
#include <QRectF>

#include <functional>

class QSlider;

namespace orvel {

class PictureCropArea;
class StudioButton;
class StudioLabel;
class ToolButton;

// The sheet in which the user places and sizes a chosen picture under the
// crop frame before it is stored. Save hands the crop square to the save
// action: the sheet closes when that stored the picture and stays open with
// an alert when it did not; Cancel (Escape) closes it.
class UserImageAdjustSheet : public QDialog {
    Q_OBJECT

  public:
    // Stores the picture cut to the crop square; true when it was stored.
    using SaveAction = std::function<bool(const QImage &picture, const QRectF &crop)>;

    // The slider's steps between zoom 1 and 4.
    static constexpr int kSliderSteps = 3000;

    UserImageAdjustSheet(QImage picture, UserImageShape shape, const QString &title,
                         SaveAction onSave, QWidget *parent = nullptr);

    PictureCropArea *cropArea() const { return m_area; }
    QSlider *zoomSlider() const { return m_slider; }
    ToolButton *zoomOutButton() const { return m_zoomOut; }
    ToolButton *zoomInButton() const { return m_zoomIn; }
    StudioButton *resetButton() const { return m_reset; }
    StudioButton *cancelButton() const { return m_cancel; }
    StudioButton *saveButton() const { return m_save; }
    StudioLabel *zoomLabel() const { return m_zoomLabel; }

    // The crop square for the current zoom and position, in picture pixels.
    QRectF cropRect() const;
    void save();
    // Closes the sheet; only the first call does anything.
    void closeOnce(int result = QDialog::Rejected);
    bool isClosed() const { return m_closed; }

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

  private:
    void geometryChanged();

    SaveAction m_onSave;
    PictureCropArea *m_area = nullptr;
    QSlider *m_slider = nullptr;
    ToolButton *m_zoomOut = nullptr;
    ToolButton *m_zoomIn = nullptr;
    StudioLabel *m_zoomLabel = nullptr;
    StudioButton *m_reset = nullptr;
    StudioButton *m_cancel = nullptr;
    StudioButton *m_save = nullptr;
    bool m_closed = false;
    bool m_syncingSlider = false;
};

} // namespace orvel
