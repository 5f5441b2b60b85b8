#include "adoptionlabel.h"

#include "controlhost.h"

#include <QMouseEvent>

AdoptionLabel::AdoptionLabel(QWidget *parent) : AdoptionLabel(QString(), parent) {}

// A form has two labels a row, thousands in all: the click reaches toolsLabel() by a direct call
// rather than a connection of every label to itself, which costs a few hundred bytes each.
AdoptionLabel::AdoptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void AdoptionLabel::onclickedLabel(const QString &anno)
{
    // A caption keeps its annotation when handed an empty one.
    if (!anno.isEmpty()) {
        m_annotation = anno;
    }
}

void AdoptionLabel::toolsLabel(const QString &text)
{
    emit showLabelComment(text);
    if (ControlHost *host = ControlHost::of(this))
        host->announce(text);
}

void AdoptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedLabel(m_annotation);
        toolsLabel(m_annotation);
    }
    QLabel::mousePressEvent(event);
}
