#pragma once

#include <QWidget>

// The logo strip at the top of the home page: one resource image stretched over the whole strip
// as its border image.
class LogoBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 400;

    explicit LogoBar(QWidget *parent = nullptr,
                     const QString &image = QStringLiteral(":/images/logo.png"));

    void setImage(const QString &image);
    QString image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
};
