#include "logobar.h"

#include "componentresources.h"

#include <QFontMetrics>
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

// Where the words stand on the banner, in its own pixels (1020 x 400): left of the printer
// drawing, which starts at x 700.
constexpr qreal DesignWidth = 1020;
constexpr qreal TextLeft = 72;
constexpr qreal TextRight = 680;
struct Line
{
    qreal baseline;
    qreal pixelSize;
    bool bold;
    QRgb colour;
};
constexpr Line TitleLine{190, 76, true, 0xffffffff};
constexpr Line TagLine{242, 26, false, 0xffdfe8ef};
constexpr Line FootLine{280, 20, false, 0xffb9cad8};
// Below this a line is cut with an ellipsis instead of shrinking further.
constexpr int LeastPixelSize = 9;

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

void LogoBar::setWords(const Words &words)
{
    m_words = words;
    update();
}

int LogoBar::fittedPixelSize(const QFont &font, const QString &text, qreal designSize, qreal scale,
                             int room)
{
    int size = qMax(LeastPixelSize, qRound(designSize * scale));
    QFont f = font;
    // Bounded: one step per pixel size, down to the least.
    while (size > LeastPixelSize) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= room)
            break;
        --size;
    }
    return size;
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
    const QRect target = imageRect(size(), m_pixmap.size());
    painter.drawPixmap(target, m_pixmap);

    const qreal scale = target.width() / DesignWidth;
    const int left = target.left() + qRound(TextLeft * scale);
    const int room = qRound((TextRight - TextLeft) * scale);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto drawLine = [&](const Line &line, const QString &text) {
        if (text.isEmpty() || room <= 0)
            return;
        QFont f = font();
        f.setBold(line.bold);
        f.setPixelSize(fittedPixelSize(f, text, line.pixelSize, scale, room));
        painter.setFont(f);
        painter.setPen(QColor::fromRgba(line.colour));
        const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, room);
        painter.drawText(QPointF(left, target.top() + line.baseline * scale), shown);
    };
    drawLine(TitleLine, m_words.title);
    drawLine(TagLine, m_words.tagLine);
    drawLine(FootLine, m_words.footnote);
}
