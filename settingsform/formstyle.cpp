/*
 * Implements a proxy style that draws the settings-form controls itself and passes every other
 * widget, and every element it does not handle, to the wrapped base style. install wraps the
 * application's current style once. drawPrimitive and drawComplexControl paint rounded frames
 * through drawFrame, plus the arrow pixmaps loaded in the constructor. subControlRect lays out the
 * arrow area, the step buttons and the edit fields that this drawing relies on. normalPalette
 * supplies the colours that the drawing then reads from each control's palette.
 */
#include "formstyle.h"

#include "settingscontrol.h"
#include "settingsformresources.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

namespace {

// The selection colours of the text and the drop-down list.
const QColor SelectionText(0x4D, 0x4D, 0x4D);
const QColor SelectionGround(0xCA, 0xCA, 0xD0);

} // namespace

void FormStyle::install()
{
    // Without this check a second call would wrap a FormStyle inside another one. With it,
    // repeated calls do nothing.
    if (qobject_cast<FormStyle *>(QApplication::style()) != nullptr)
        return;
        // The application owns the style it is given, and the proxy the style it wraps.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString baseName = QApplication::style()->name();
#else
    // Qt 5 names a style made by the factory through its object name.
    const QString baseName = QApplication::style()->objectName();
#endif
    // The base is made anew by name from the factory rather than wrapping the current style
    // object, which the application owns.
    QApplication::setStyle(new FormStyle(QStyleFactory::create(baseName)));
}

bool FormStyle::isFormControl(const QWidget *widget)
{
    // Every value control of the form is a SettingsControl; the style needs to know no more.
    return dynamic_cast<const SettingsControl *>(widget) != nullptr;
}

FormStyle::FormStyle(QStyle *base) : QProxyStyle(base)
{
    // The resources are registered before the pixmaps are loaded, so that the resource paths below
    // can be found.
    initSettingsFormResources();
    m_arrowUp = QPixmap(QStringLiteral(":/images/add_top.png"));
    m_arrowDown = QPixmap(QStringLiteral(":/images/add_bottom.png"));
}

// Takes the palette by value and returns the changed copy. Active and Inactive get the same
// colours, so a control keeps its look when its window loses focus. Only the Disabled group gets
// the grey text and ground. The two selection colours are set without a group and so apply to all
// groups.
QPalette FormStyle::normalPalette(QPalette palette)
{
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        palette.setColor(QPalette::Active, role, textColour());
        palette.setColor(QPalette::Inactive, role, textColour());
        palette.setColor(QPalette::Disabled, role, disabledText());
    }
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
        palette.setColor(QPalette::Active, role, Qt::white);
        palette.setColor(QPalette::Inactive, role, Qt::white);
        palette.setColor(QPalette::Disabled, role, disabledBackground());
    }
    palette.setColor(QPalette::Highlight, SelectionGround);
    palette.setColor(QPalette::HighlightedText, SelectionText);
    return palette;
}

void FormStyle::drawFrame(QPainter *painter, const QRectF &rect, int radius,
                          const QBrush &ground) const
{
    // save and restore keep the antialiasing, pen and brush from leaking into whatever is painted
    // next with this painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(frameColour(), 1));
    painter->setBrush(ground);
    // Insetting by half a pixel puts the 1-pixel pen on whole pixels inside the control. For a
    // QRect of 100x25 at 0,0 the outline runs from 0.5,0.5 to 99.5,24.5.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    // Any widget that is not a form control, including a null widget, gets the base style's
    // drawing unchanged.
    if (!isFormControl(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Only when the option carries a frame with a line width does the editor get a rounded frame.
    // Otherwise its rectangle is just filled with the base colour.
    if (element == PE_PanelLineEdit) {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // The editor inside a spin box has no frame of its own: the spin box draws it.
        if (frame != nullptr && frame->lineWidth > 0) {
            drawFrame(painter, option->rect, EditRadius, option->palette.base());
            return;
        }
        painter->fillRect(option->rect, option->palette.base());
        return;
    }
    // Drawing nothing here keeps the base style from laying its own border over the rounded one.
    if (element == PE_FrameLineEdit) {
        return; // drawn with the panel
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                   QPainter *painter, const QWidget *widget) const
{
    if (!isFormControl(widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The frame uses the button colour, which normalPalette sets to white. The combo box's text is
    // not painted here.
    if (control == CC_ComboBox) {
        const QStyleOptionComboBox *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (combo == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        drawFrame(painter, option->rect, ComboRadius, option->palette.button());
        // Asking this style's own subControlRect keeps the separator and arrow in the same place
        // as the layout that positions the edit field.
        const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        painter->save();
        painter->setPen(QPen(frameColour(), 1));
        painter->drawLine(arrow.topLeft(), arrow.bottomLeft());
        painter->restore();
        const QRect image = QStyle::alignedRect(option->direction, Qt::AlignCenter,
                                                m_arrowDown.size().boundedTo(arrow.size()), arrow);
        painter->drawPixmap(image, m_arrowDown);
        return;
    }
    if (control == CC_SpinBox) {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (spin == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        drawFrame(painter, option->rect, EditRadius, option->palette.base());
        const QRect up = subControlRect(CC_SpinBox, option, SC_SpinBoxUp, widget);
        const QRect down = subControlRect(CC_SpinBox, option, SC_SpinBoxDown, widget);
        // With NoButtons the spin box still gets its frame, but no separator and no arrows.
        if (spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
            painter->save();
            painter->setPen(QPen(frameColour(), 1));
            // One vertical line, from the up button's top-left to the down button's bottom-left,
            // separates both buttons from the text.
            painter->drawLine(up.topLeft(), down.bottomLeft());
            painter->restore();
            for (const auto &button :
                 {std::make_pair(up, &m_arrowUp), std::make_pair(down, &m_arrowDown)}) {
                const QPixmap &pixmap = *button.second;
                const QRect image =
                    QStyle::alignedRect(option->direction, Qt::AlignCenter,
                                        pixmap.size().boundedTo(button.first.size()), button.first);
                painter->drawPixmap(image, pixmap);
            }
        }
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                SubControl sub, const QWidget *widget) const
{
    // Only form controls get this layout. Other widgets get the base style's rectangles, which
    // match the base style's drawing.
    if (!isFormControl(widget))
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    if (control == CC_ComboBox) {
        switch (sub) {
        case SC_ComboBoxArrow:
            // For a 180x25 combo at 0,0, r.right() is 179, so the arrow area starts at x 164, is
            // 15 wide and runs from y 1 with a height of 23. visualRect mirrors it to the left
            // edge in a right-to-left layout.
            return visualRect(
                option->direction, r,
                QRect(r.right() - ComboArrowWidth, r.top() + 1, ComboArrowWidth, r.height() - 2));
        case SC_ComboBoxEditField:
            // For the same 180x25 box the field runs from x 5 to x 162, ending 2 pixels before the
            // arrow area that starts at 164.
            return visualRect(option->direction, r,
                              r.adjusted(ComboPaddingX, 1, -ComboArrowWidth - 2, -1));
        case SC_ComboBoxFrame:
            return r;
        default:
            break;
        }
    }
    if (control == CC_SpinBox) {
        // For a height of 25, half is 12. The up button covers rows 1 to 11 and the down button
        // rows 12 to 23, leaving rows 0 and 24 to the frame.
        const int half = r.height() / 2;
        switch (sub) {
        case SC_SpinBoxUp:
            return visualRect(
                option->direction, r,
                QRect(r.right() - SpinButtonWidth, r.top() + 1, SpinButtonWidth, half - 1));
        case SC_SpinBoxDown:
            return visualRect(option->direction, r,
                              QRect(r.right() - SpinButtonWidth, r.top() + half, SpinButtonWidth,
                                    r.height() - half - 1));
        case SC_SpinBoxEditField:
            return visualRect(
                option->direction, r,
                r.adjusted(EditPadding + 1, EditPadding, -SpinButtonWidth - 2, -EditPadding));
        case SC_SpinBoxFrame:
            return r;
        default:
            break;
        }
    }
    // Any other sub-control, or any other complex control of a form widget, uses the base style's
    // rectangle.
    return QProxyStyle::subControlRect(control, option, sub, widget);
}
