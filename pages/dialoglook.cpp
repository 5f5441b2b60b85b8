#include "dialoglook.h"

#include "dialogresources.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace DialogLook {

QString buttonStyle(const QString &normal, const QString &hover, const QString &pressed)
{
    return QStringLiteral("QPushButton{border:1px solid white;border-radius:4px;background:%1;"
                          "color:white;font-size:12px;font-weight:bold;text-align:center;}"
                          "QPushButton:hover{background:%2;}"
                          "QPushButton:pressed{background:%3;}"
                          "QPushButton:focus{border:2px solid #f39c12;}"
                          "QPushButton:disabled{background:#cdcbcb;}")
        .arg(normal, hover, pressed);
}

QString dialogButtonStyle()
{
    return buttonStyle(QStringLiteral("#049372"), QStringLiteral("#36D7B7"),
                       QStringLiteral("#1BBC98"));
}

QString closeButtonStyle()
{
    return buttonStyle(QStringLiteral("#E74C3C"), QStringLiteral("#F2784B"),
                       QStringLiteral("#E74C3C"));
}

// The dialog-button style draws 12-pixel bold text: the width follows that font, not the
// widget's own, so that a longer text ("Restart the printer") widens its button rather than
// being cut off.
void fitButton(QPushButton *button, int minimumWidth)
{
    constexpr int TextPixelSize = 12;
    constexpr int Padding = 16;
    QFont font = button->font();
    font.setBold(true);
    font.setPixelSize(TextPixelSize);
    const QFontMetrics metrics(font);
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int needed = metrics.horizontalAdvance(button->text()) + icon + Padding;
    button->setFixedWidth(qMax(minimumWidth, needed));
}

void styleButton(QPushButton *button, int minimumWidth)
{
    constexpr int ButtonHeight = 25;
    button->setStyleSheet(dialogButtonStyle());
    button->setFixedHeight(ButtonHeight);
    fitButton(button, minimumWidth);
}

void frame(QDialog *dialog)
{
    // The dark header is the dialog's title bar: the window manager must not add its own.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromLatin1(dialog->metaObject()->className()));
    dialog->setStyleSheet(QStringLiteral("QDialog#%1{border:1px solid black;"
                                         "background-color:#f0f0f0;}")
                              .arg(dialog->objectName()));
}

} // namespace DialogLook

DialogHeader::DialogHeader(QWidget *parent) : QWidget(parent)
{
    initDialogResources();
    setObjectName(QStringLiteral("DialogHeader"));
    setFixedHeight(DialogLook::HeaderHeight);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "QWidget#DialogHeader{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #4D4D4D,"
        "stop:1 #292929);}"));
    m_title = new QLabel(this);
    m_title->setStyleSheet(
        QStringLiteral("QLabel{color:white;font-weight:normal;font-size:15px;border:none;}"));
    m_close = new QPushButton(this);
    m_close->setFixedSize(DialogLook::CloseSide, DialogLook::CloseSide);
    m_close->setIcon(QIcon(QStringLiteral(":/images/close.png")));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    m_close->setStyleSheet(DialogLook::closeButtonStyle());
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(DialogLook::Margin, 0, DialogLook::Margin, 0);
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(m_close);
}

void DialogHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString DialogHeader::title() const
{
    return m_title->text();
}

void DialogHeader::mousePressEvent(QMouseEvent *event)
{
    // Without the system's frame the header is where the dialog is dragged from; the window
    // system moves it (and knows the screens' edges). A platform that cannot leaves it.
    QWindow *handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle != nullptr) {
        handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
