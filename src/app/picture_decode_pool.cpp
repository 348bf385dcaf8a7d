/*
 * Keeps one pool for picture decodes, shared by the whole program, and hands that same pool to
 * finishPoolUnderWay at the end.
 */
#include "app/picture_decode_pool.h"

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
    // Built on the first call, and only once even if threads race here.
    static Pool pool;
    return pool;
}

void PictureDecodePool::finishUnderWay()
{
    finishPoolUnderWay(shared(), "PictureDecodePool", "picture decodes");
}

} // namespace orvel
