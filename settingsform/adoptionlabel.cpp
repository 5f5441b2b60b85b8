#include "adoptionlabel.h"

#include <QMouseEvent>

AdoptionLabel::AdoptionLabel(QWidget *parent) : AdoptionLabel(QString(), parent) {}

AdoptionLabel::AdoptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    connect(this, &AdoptionLabel::ClickedLabel, this, &AdoptionLabel::toolsLabel);
}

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
}

void AdoptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedLabel(m_annotation);
    }
    QLabel::mousePressEvent(event);
}
