#include "adoptionedit.h"

#include "controllooks.h"

#include <QMouseEvent>

AdOptionEdit::AdOptionEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &AdOptionEdit::ClickedEdit, this, &AdOptionEdit::toolsEdit);
    connect(this, &QLineEdit::textChanged, this, &AdOptionEdit::onTextChanged);
}

void AdOptionEdit::setNormalLook()
{
    applyLook(ControlLook::Normal);
}

void AdOptionEdit::setChangedLook()
{
    applyLook(ControlLook::Changed);
}

void AdOptionEdit::setReadOnlyLook()
{
    applyLook(ControlLook::ReadOnly);
}

void AdOptionEdit::applyLook(ControlLook look)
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

void AdOptionEdit::setStyleDeferred(bool deferred)
{
    if (m_styleDeferred == deferred) {
        return;
    }
    m_styleDeferred = deferred;
    if (!deferred) {
        setLookSheet();
    }
}

void AdOptionEdit::setLookSheet()
{
    switch (m_look) {
    case ControlLook::Normal:
        if (!m_normalFromParent) {
            setStyleSheet(ControlLooks::editNormal());
        } else if (!styleSheet().isEmpty()) {
            setStyleSheet(QString());
        }
        break;
    case ControlLook::Changed:
        setStyleSheet(ControlLooks::editChanged());
        break;
    case ControlLook::ReadOnly:
        setStyleSheet(ControlLooks::editReadOnly());
        break;
    case ControlLook::None:
        setStyleSheet(QString());
        break;
    }
}

void AdOptionEdit::onTextChanged(const QString &text)
{
    if (text == m_referenceText) {
        setNormalLook();
        m_changed = false;
    } else {
        setChangedLook();
        m_changed = true;
    }
}

void AdOptionEdit::onclickedEdit(const QString &anno)
{
    m_annotation = anno;
}

void AdOptionEdit::toolsEdit(const QString &text)
{
    emit showEditComment(text);
}

void AdOptionEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedEdit(m_annotation);
    }
    QLineEdit::mousePressEvent(event);
}
