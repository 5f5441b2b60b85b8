#include "adoptionedit.h"

#include "controlhost.h"
#include "controllooks.h"

#include <QAction>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int EyeIconSize = 16;

// An eye, open or struck through, drawn rather than shipped as an image.
QIcon eyeIcon(bool struck)
{
    QPixmap pixmap(EyeIconSize, EyeIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x57, 0x57, 0x57), 1.4));
    QPainterPath outline;
    outline.moveTo(1.5, 8);
    outline.quadTo(8, 1.5, 14.5, 8);
    outline.quadTo(8, 14.5, 1.5, 8);
    painter.drawPath(outline);
    painter.setBrush(QColor(0x57, 0x57, 0x57));
    painter.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    if (struck)
        painter.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

AdOptionEdit::AdOptionEdit(QWidget *parent) : QLineEdit(parent)
{
    // Every change of the text reaches the host; the form ignores the ones it makes itself.
    connect(this, &QLineEdit::textChanged, this, &AdOptionEdit::onTextChanged);
}

QString AdOptionEdit::sheetFor(ControlLook look) const
{
    switch (look) {
    case ControlLook::Changed:
        return ControlLooks::editChanged();
    case ControlLook::ReadOnly:
        return ControlLooks::editReadOnly();
    case ControlLook::Attention:
        return ControlLooks::editAttention();
    default:
        return ControlLooks::editNormal();
    }
}

bool AdOptionEdit::setValueText(const QString &value)
{
    if (text() != value)
        setText(value);
    return true;
}

void AdOptionEdit::setSecret(bool secret)
{
    if (secret == isSecret())
        return;
    if (!secret) {
        removeAction(m_reveal);
        delete m_reveal;
        m_reveal = nullptr;
        setEchoMode(QLineEdit::Normal);
        return;
    }
    m_reveal = addAction(eyeIcon(false), QLineEdit::TrailingPosition);
    m_reveal->setCheckable(true);
    // The eye button draws only its icon; its text is what a screen reader calls it, checked
    // while the value shows.
    m_reveal->setText(tr("Show password"));
    connect(m_reveal, &QAction::toggled, this, &AdOptionEdit::setRevealed);
    setRevealed(false);
}

void AdOptionEdit::setRevealed(bool revealed)
{
    setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    m_reveal->setIcon(eyeIcon(revealed));
    m_reveal->setToolTip(revealed ? tr("Hide") : tr("Show"));
}

void AdOptionEdit::onTextChanged(const QString &text)
{
    Q_UNUSED(text);
    edited();
}

void AdOptionEdit::onclickedEdit(const QString &anno)
{
    m_annotation = anno;
}

void AdOptionEdit::toolsEdit(const QString &text)
{
    emit showEditComment(text);
    if (ControlHost *host = ControlHost::of(this))
        host->announce(text);
}

void AdOptionEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The click becomes the comment at once: no connection of every edit to itself.
        emit ClickedEdit(m_annotation);
        toolsEdit(m_annotation);
    }
    QLineEdit::mousePressEvent(event);
}
