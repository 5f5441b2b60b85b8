#include "adoptioncombobox.h"

#include "controllooks.h"

#include <QMouseEvent>

AdOptionCombobox::AdOptionCombobox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &AdOptionCombobox::ClickedCombo, this, &AdOptionCombobox::toolsCombobox);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AdOptionCombobox::onchangeComboboxItem);
}

void AdOptionCombobox::setNormalLook()
{
    applyLook(ControlLook::Normal);
}

void AdOptionCombobox::setChangedLook()
{
    applyLook(ControlLook::Changed);
}

void AdOptionCombobox::setReadOnlyLook()
{
    applyLook(ControlLook::ReadOnly);
}

void AdOptionCombobox::applyLook(ControlLook look)
{
    // Setting a style sheet re-polishes the control; skip it when the look stays the same.
    if (look == m_look) {
        return;
    }
    m_look = look;
    if (!m_styleDeferred) {
        setLookSheet();
    }
}

void AdOptionCombobox::setStyleDeferred(bool deferred)
{
    if (m_styleDeferred == deferred) {
        return;
    }
    m_styleDeferred = deferred;
    if (!deferred) {
        setLookSheet();
    }
}

void AdOptionCombobox::setLookSheet()
{
    switch (m_look) {
    case ControlLook::Normal:
        if (!m_normalFromParent) {
            setStyleSheet(ControlLooks::comboNormal());
        } else if (!styleSheet().isEmpty()) {
            setStyleSheet(QString());
        }
        break;
    case ControlLook::Changed:
        setStyleSheet(ControlLooks::comboChanged());
        break;
    case ControlLook::ReadOnly:
        setStyleSheet(ControlLooks::comboReadOnly());
        break;
    case ControlLook::None:
        setStyleSheet(QString());
        break;
    }
}

void AdOptionCombobox::onchangeComboboxItem(int index)
{
    if (currentText().isEmpty()) {
        return;
    }
    if (index == m_referenceIndex) {
        setNormalLook();
        m_changed = false;
    } else {
        setChangedLook();
        m_changed = true;
    }
}

void AdOptionCombobox::onclickedCombobox(const QString &anno)
{
    m_annotation = anno;
}

void AdOptionCombobox::toolsCombobox(const QString &text)
{
    emit showComment(text);
}

void AdOptionCombobox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedCombo(m_annotation);
    }
    QComboBox::mousePressEvent(event);
}
