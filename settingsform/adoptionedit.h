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

    QString m_referenceText;
    bool m_changed = false;
    QString m_annotation;
    ControlLook m_look = ControlLook::None;
};
