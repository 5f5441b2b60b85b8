#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The normal look of the form's controls, drawn rather than given by a style sheet: a 1-pixel
// #D8D8D8 frame with rounded corners, the drop-down and step arrows as the form's own images, and
// the text colour from the control's palette.
//
// A style sheet on the form page gave every control Qt's style-sheet machinery, which keeps
// its rules and resolved palette and font for each widget: about 17 kB a control, 140 MB for a
// 2000-item form once every page had been seen. The other looks (changed, read-only, attention)
// stay style sheets set on the few controls that show them.
class FormStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Makes the application's style a FormStyle around the style it had (once). It draws the
    // form's controls only and hands everything else to that style; set per control instead,
    // a style cost some kilobytes for each of thousands of controls.
    static void install();

    static constexpr int ComboRadius = 3;
    static constexpr int EditRadius = 5;
    static constexpr int ComboArrowWidth = 15;
    static constexpr int SpinButtonWidth = 16;
    static constexpr int ComboPaddingX = 5;
    static constexpr int EditPadding = 2;
    // The normal look's colours.
    static QColor frameColour() { return QColor(0xD8, 0xD8, 0xD8); }
    static QColor textColour() { return QColor(0x23, 0x25, 0x24); }
    static QColor disabledBackground() { return QColor(0xF0, 0xF0, 0xF0); }
    static QColor disabledText() { return QColor(0xD8, 0xD8, 0xD8); }

    // The palette of a control in its normal look: text colour, white ground, selection colours.
    static QPalette normalPalette(QPalette palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;

private:
    explicit FormStyle(QStyle *base);
    static bool isFormControl(const QWidget *widget);
    void drawFrame(QPainter *painter, const QRectF &rect, int radius, const QBrush &ground) const;

    QPixmap m_arrowUp;
    QPixmap m_arrowDown;
};
