#pragma once

#include "settingscontrol.h"

#include <QDoubleSpinBox>

// The value control of a "number" item. It keeps the printer's value as a number and as the
// text the box displays for it (suffix included). Whether the value changed is decided on the
// number, rounded to the box's decimals, so a different spelling of the same value ("3" and
// "3.00 mm") never counts as a change. A left click or leaving the box announces the tip.
//
// A printer value the box cannot hold as a number (empty, not a number, beyond its bounds,
// finer than its step) is shown exactly as reported until the operator types or steps
// (showOutsideValue); it then counts as unchanged and its text is the printer's.
class AdoptionSpinBox : public QDoubleSpinBox, public SettingsControl
{
    Q_OBJECT

public:
    explicit AdoptionSpinBox(QWidget *parent = nullptr);

    double referenceNumber() const { return m_referenceNumber; }
    void setReferenceNumber(double number) { m_referenceNumber = number; }
    // Takes the box's present value as the reference (number and displayed text).
    void takeValueAsReference();
    QString annotation() const { return m_annotation; }

    // The step whose decimal point the written text keeps (3 with step "0.5" is written "3.0").
    void setWrittenStep(const QString &step) { m_writtenStep = step; }
    // Shows a value with its own decimals ("250", "1.5") rather than padded to the box's.
    void setShowOwnDecimals(bool own) { m_ownDecimals = own; }

    void showOutsideValue(const QString &text);
    bool isOutsideShown() const { return m_outsideShown; }

    QString valueText() const override;
    bool setValueText(const QString &text) override;
    void acceptValue(const QString &written) override;

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

signals:
    void ClickedEdit(const QString &tools);
    void showEditComment(const QString &text);
    void valueChangeSiganl();
    // The operator finished an entry (Enter, leaving the box) or stepped the value: the moment
    // a bound that follows this value is applied, never on every key.
    void valueCommitted();

public slots:
    void onclickedEdit(const QString &anno);
    void toolsEdit(const QString &text);
    void onchangeEdittext(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QWidget *controlWidget() override { return this; }
    QString sheetFor(ControlLook look) const override;

private:
    bool equalsReference(double value) const;
    void updateMark(const QString &text);
    // An empty value still shows as something: "(empty)".
    QString outsideShown() const;
    QString outsideDisplay() const { return prefix() + outsideShown() + suffix(); }

    double m_referenceNumber = 0;
    // False while the reference is a printer value that is no number the box holds.
    bool m_referenceIsNumber = true;
    QString m_annotation;
    QString m_writtenStep;
    bool m_ownDecimals = false;
    QString m_outsideText;
    bool m_outsideShown = false;
};
