#pragma once

#include "settingscontrol.h"

#include <QAbstractSpinBox>

// The value control of a "number" item: a text box with step arrows that shows the value as the
// operator typed it. It keeps no number of its own and never corrects an entry: "45" in a box
// whose maximum is 30 stays "45", and the form model's verdict marks it (a spin box that fixed
// entries up once turned it into 4 and wrote that). The arrows, the Up and Down keys and the
// wheel step from the value shown by the step, within the bounds in force, never past them. The
// wheel steps only while the box has the focus: over the scrolling form it scrolls the form.
//
// The unit follows the value after a space ("12.5 mm"); the value is the text before it. A left
// click, or leaving the box, announces the item's tip.
class AdoptionSpinBox : public QAbstractSpinBox, public SettingsControl
{
    Q_OBJECT

public:
    explicit AdoptionSpinBox(QWidget *parent = nullptr);

    QString annotation() const { return m_annotation; }

    // What stepping follows: the step, the decimals of a stepped value, and the bounds.
    void setSingleStep(double step) { m_step = step; }
    double singleStep() const { return m_step; }
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // The unit shown after the value, with its space (" mm").
    void setSuffix(const QString &suffix);
    QString suffix() const { return m_suffix; }
    // The step's text, whose decimal point a stepped value keeps (3 with step "0.5" is "3.0").
    void setWrittenStep(const QString &step) { m_writtenStep = step; }

    QString valueText() const override;
    bool setValueText(const QString &text) override;

    void stepBy(int steps) override;

signals:
    void ClickedEdit(const QString &tools);
    void showEditComment(const QString &text);
    void valueChangeSiganl();

public slots:
    void onclickedEdit(const QString &anno);
    void toolsEdit(const QString &text);
    void onchangeEdittext(const QString &text);

protected:
    StepEnabled stepEnabled() const override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    QWidget *controlWidget() override { return this; }
    QString sheetFor(ControlLook look) const override;
    ControlLook lookFor(bool changed, bool hasProblem) const override;

private:
    void showUnit();

    QString m_annotation;
    QString m_suffix;
    QString m_writtenStep;
    double m_step = 1;
    int m_decimals = 0;
    double m_minimum = -1e15;
    double m_maximum = 1e15;
};
