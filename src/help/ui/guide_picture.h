#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

// A screenshot of the application in the guide: the image ":/pictures/<name>.png"
// as wide as the page, its height following from the aspect ratio, clipped
// to rounded corners with a one-point border inside the edge. A missing
// image takes no room and is logged.
class GuidePicture : public QWidget {
    Q_OBJECT

  public:
    GuidePicture(const QString &name, double cornerRadius, QWidget *parent = nullptr);

    static QString resourcePath(const QString &name);

    QString name() const { return m_name; }
    double cornerRadius() const { return m_radius; }
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_name;
    double m_radius;
    QImage m_image;
};

} // namespace orvel
