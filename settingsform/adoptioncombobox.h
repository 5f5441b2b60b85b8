#pragma once

#include "controllook.h"

#include <QComboBox>

// The value control of a "select" item: remembers the choice the printer reported and draws a
// different choice in red; a left click announces the item's tip.
class AdOptionCombobox : public QComboBox
{
    Q_OBJECT

public:
    explicit AdOptionCombobox(QWidget *parent = nullptr);

    int referenceIndex() const { return m_referenceIndex; }
    void setReferenceIndex(int index) { m_referenceIndex = index; }
    QString referenceText() const { return m_referenceText; }
    void setReferenceText(const QString &text) { m_referenceText = text; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    QString annotation() const { return m_annotation; }

    void setNormalLook();
    void setChangedLook();
    void setReadOnlyLook();
    ControlLook look() const { return m_look; }
    // While deferred, a look is only recorded; the style sheet is set once deferring ends (the
    // form styles a page when it is first shown, not every page up front).
    void setStyleDeferred(bool deferred);
    // The normal look comes from an ancestor's style sheet (the form page's), so the control
    // needs a sheet of its own only for the changed and read-only looks.
    void setNormalLookFromParent(bool fromParent) { m_normalFromParent = fromParent; }

signals:
    void ClickedCombo(const QString &tools);
    void showComment(const QString &text);

public slots:
    void onchangeComboboxItem(int index);
    void onclickedCombobox(const QString &anno);
    void toolsCombobox(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyLook(ControlLook look);
    void setLookSheet();

    int m_referenceIndex = 0;
    QString m_referenceText;
    bool m_changed = false;
    QString m_annotation;
    ControlLook m_look = ControlLook::None;
    bool m_styleDeferred = false;
    bool m_normalFromParent = false;
};
