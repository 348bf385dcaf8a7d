#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

// A screenshot of the application in the guide: the image ":/pictures/<name>.png"
// as wide as the page, its height following from the aspect ratio, clipped
// to rounded corners with a one-point border inside the edge. A missing
// image takes no room and is logged. Only the image's size is read when the
// page is built; the pixels are decoded when the picture is first drawn, so
// the page opens without decoding pictures scrolled far out of sight.
class GuidePicture : public QWidget {
    Q_OBJECT

  public:
    GuidePicture(const QString &name, double cornerRadius, QWidget *parent = nullptr);

    static QString resourcePath(const QString &name);

    QString name() const { return m_name; }
    double cornerRadius() const { return m_radius; }
    bool hasImage() const { return m_size.isValid() && !m_size.isEmpty(); }
    QSize imageSize() const { return hasImage() ? m_size : QSize(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_name;
    double m_radius;
    QSize m_size;
    QImage m_image; // decoded at the first paint
};

} // namespace orvel
