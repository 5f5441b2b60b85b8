#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

// The logo strip at the top of the home page: one resource image, drawn at its own proportions
// and centred on the strip's white ground. The strip is as high as the banner when the window
// has the room and gives way down to MinBarHeight on a small screen, the banner shrinking with
// it rather than being cut.
//
// The banner is decoded on a pool thread: decoding it took about a fifth of the window's
// start-up, and the window can be shown first with the strip's ground, the banner following a
// moment later.
class LogoBar : public QWidget
{
    Q_OBJECT

public:
    // The preferred and largest height: the banner's own.
    static constexpr int BarHeight = 400;
    static constexpr int MinBarHeight = 160;

    explicit LogoBar(QWidget *parent = nullptr,
                     const QString &image = QStringLiteral(":/images/logo.png"));
    ~LogoBar() override;

    void setImage(const QString &image);
    QString image() const { return m_image; }
    // True once the image is decoded (or failed to decode: then nothing is drawn).
    bool isImageReady() const { return m_ready; }
    // Where the image is drawn in a strip of the given size.
    static QRect imageRect(const QSize &strip, const QSize &image);

    // The words drawn over the banner's left part, in the interface's language: a title, a tag
    // line and a small third line, each on its own line; any may be empty. The banner image
    // carries no text, so that nothing is left in one language.
    struct Words
    {
        QString title;
        QString tagLine;
        QString footnote;
    };
    void setWords(const Words &words);
    const Words &words() const { return m_words; }
    // The pixel size a line is drawn at: its design size at the banner's scale, made smaller
    // (never below a legible least) until it fits `room`, the width left of the printer drawing.
    static int fittedPixelSize(const QFont &font, const QString &text, qreal designSize,
                               qreal scale, int room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void imageReady();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeImage(int generation, const QImage &image);

    QString m_image;
    Words m_words;
    QPixmap m_pixmap;
    bool m_ready = false;
    // Counts setImage() calls, so that a decode finished for an earlier image is dropped.
    int m_generation = 0;
    // Shared with the decoding task: cleared when the strip goes, so a late result goes nowhere.
    std::shared_ptr<LogoBar *> m_self;
};
