#include "app/picture_decode_pool.h"

#include <QtDebug>

namespace orvel {

namespace {

class Pool : public QThreadPool {
  public:
    Pool()
    {
        setObjectName(QStringLiteral("PictureDecodePool"));
        setMaxThreadCount(PictureDecodePool::kMaxThreads);
    }
};

} // namespace

QThreadPool &PictureDecodePool::shared()
{
    static Pool pool;
    return pool;
}

void PictureDecodePool::finishUnderWay()
{
    QThreadPool &pool = shared();
    pool.clear();
    if (const int underWay = pool.activeThreadCount(); underWay > 0)
        qInfo("[PictureDecodePool] waiting for the picture decodes under way (%d)", underWay);
    pool.waitForDone();
}

} // namespace orvel
