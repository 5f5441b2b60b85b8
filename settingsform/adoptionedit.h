#pragma once

#include "settingscontrol.h"

#include <QLineEdit>

class QAction;

// The value control of "text", "ipv4" and "hex" items, and the free-entry editor of a select:
// a left click announces the tip. Whatever is typed stays as typed: the form model judges it and
// the look shows the verdict; no validator rewrites or blocks an entry.
class AdOptionEdit : public QLineEdit, public SettingsControl
{
    Q_OBJECT

public:
    explicit AdOptionEdit(QWidget *parent = nullptr);

    QString annotation() const { return m_annotation; }

    QString valueText() const override { return text(); }
    bool setValueText(const QString &value) override;

    // A password or passphrase: shown as dots, with a button in the field that reveals it.
    void setSecret(bool secret);
    bool isSecret() const { return m_reveal != nullptr; }
    bool isRevealed() const { return echoMode() == QLineEdit::Normal; }
    QAction *revealAction() const { return m_reveal; }

signals:
    void ClickedEdit(const QString &tools);
    void showEditComment(const QString &text);

public slots:
    void onclickedEdit(const QString &anno);
    void toolsEdit(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    QWidget *controlWidget() override { return this; }
    QString sheetFor(ControlLook look) const override;

private:
    void onTextChanged(const QString &text);
    void setRevealed(bool revealed);

    QString m_annotation;
    QAction *m_reveal = nullptr;
};
