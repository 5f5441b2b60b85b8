#pragma once

#include "controllook.h"

#include <QLineEdit>

// The value control of "text", "ipv4" and "hex" items, and the free-entry editor of every row:
// a text that differs from the printer's is drawn in red; a left click announces the tip.
class AdOptionEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit AdOptionEdit(QWidget *parent = nullptr);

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
    void ClickedEdit(const QString &tools);
    void showEditComment(const QString &text);

public slots:
    void onclickedEdit(const QString &anno);
    void toolsEdit(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void applyLook(ControlLook look);
    void setLookSheet();

    QString m_referenceText;
    bool m_changed = false;
    QString m_annotation;
    ControlLook m_look = ControlLook::None;
    bool m_styleDeferred = false;
    bool m_normalFromParent = false;
};
