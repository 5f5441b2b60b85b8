#include "logobar.h"

#include "componentresources.h"

#include <QMetaObject>
#include <QMutex>
#include <QPainter>
#include <QThreadPool>

namespace {

// Guards the strip pointer that a decoding task hands its result to.
QMutex &selfMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

LogoBar::LogoBar(QWidget *parent, const QString &image)
    : QWidget(parent), m_self(std::make_shared<LogoBar *>(this))
{
    initComponentResources();
    setMinimumHeight(MinBarHeight);
    setMaximumHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setImage(image);
}

LogoBar::~LogoBar()
{
    const QMutexLocker lock(&selfMutex());
    *m_self = nullptr;
}

void LogoBar::setImage(const QString &image)
{
    m_image = image;
    m_pixmap = QPixmap();
    m_ready = false;
    const int generation = ++m_generation;
    const std::shared_ptr<LogoBar *> self = m_self;
    // QImage (not QPixmap) may be made off the GUI thread; the strip makes the pixmap from it.
    QThreadPool::globalInstance()->start([self, generation, image] {
        const QImage decoded(image);
        const QMutexLocker lock(&selfMutex());
        if (LogoBar *bar = *self) {
            QMetaObject::invokeMethod(
                bar, [bar, generation, decoded] { bar->takeImage(generation, decoded); },
                Qt::QueuedConnection);
        }
    });
    update();
}

void LogoBar::takeImage(int generation, const QImage &image)
{
    if (generation != m_generation)
        return; // an earlier image, replaced meanwhile
    m_pixmap = QPixmap::fromImage(image);
    m_ready = true;
    update();
    emit imageReady();
}

QRect LogoBar::imageRect(const QSize &strip, const QSize &image)
{
    if (image.isEmpty() || strip.isEmpty())
        return QRect();
    const QSize fitted = image.scaled(strip, Qt::KeepAspectRatio);
    return QRect(
        QPoint((strip.width() - fitted.width()) / 2, (strip.height() - fitted.height()) / 2),
        fitted);
}

QSize LogoBar::sizeHint() const
{
    // Its own hint, not that of a layout another part may put on the strip.
    return QSize(BarHeight, BarHeight);
}

QSize LogoBar::minimumSizeHint() const
{
    return QSize(0, MinBarHeight);
}

void LogoBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_pixmap.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(imageRect(size(), m_pixmap.size()), m_pixmap);
}
