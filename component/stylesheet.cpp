/*
 * Builds Qt style-sheet text for panels, buttons, labels and group titles by filling colours,
 * weights, sizes and image paths into fixed rule templates. Each builder only returns a string.
 * Only applyApplicationFont acts on the running application, and only once an application object
 * exists. Callers set the result on a widget, and its selectors then reach that widget and the
 * children they match.
 */
#include "stylesheet.h"

#include <QApplication>

QString StyleSheet::applicationFont()
{
    return QStringLiteral("*{font-family: \"\";}");
}

void StyleSheet::applyApplicationFont()
{
    // qApp is null before the QApplication is built, so a call made that early does nothing.
    if (qApp)
        qApp->setStyleSheet(applicationFont());
}

QString StyleSheet::borderedPanel(const QString &colour)
{
    return QStringLiteral("QWidget{border: 1px solid black; background-color: %1;}").arg(colour);
}

QString StyleSheet::imagePanel(const QString &imagePath)
{
    return QStringLiteral("QWidget{border: none; background-image: url(%1);}").arg(imagePath);
}

QString StyleSheet::plainPanel(const QString &colour)
{
    return QStringLiteral("QWidget{border: none; background-color: %1;}").arg(colour);
}

QString StyleSheet::pushButton(const QString &normal, const QString &hover, const QString &pressed)
{
    // The multi-argument arg fills %1, %2 and %3 in one pass, so a percent sign inside a colour
    // text is not read as another marker.
    return QStringLiteral("QPushButton{border: 1px solid white; border-radius: 4px; "
                          "background-color: %1; color: white; font-size: 12px; "
                          "text-align: center; font-weight: bold;}"
                          "QPushButton:hover{background-color: %2;}"
                          "QPushButton:pressed{background-color: %3;}"
                          "QPushButton:focus{border: 2px solid #f39c12;}"
                          "QPushButton:disabled{background-color: #cdcbcb;}")
        .arg(normal, hover, pressed);
}

QString StyleSheet::toolButton(const QString &weight, const QString &normal, const QString &hover,
                               const QString &pressed)
{
    // The weight goes into %1 although %2 comes first in the text; the one-pass arg fills markers
    // by number, not by position.
    return QStringLiteral("QToolButton{border: 1px solid white; border-radius: 8px; "
                          "background-color: %2; color: white; font-size: 13px; "
                          "text-align: center; font-weight: %1;}"
                          "QToolButton:hover{background-color: %3;}"
                          "QToolButton:pressed{background-color: %4;}"
                          "QToolButton:focus{border: 3px solid #f39c12;}"
                          "QToolButton:disabled{background-color: #c2c1c1;}")
        .arg(weight, normal, hover, pressed);
}

QString StyleSheet::label(int sizePx, const QString &weight, const QString &colour)
{
    // Each chained arg replaces the lowest marker left. label(13, "bold", "#ffffff") gives color:
    // #ffffff; font-size: 13px; font-weight: bold.
    return QStringLiteral("QLabel{border: none; color: %1; font-size: %2px; font-weight: %3;}")
        .arg(colour)
        .arg(sizePx)
        .arg(weight);
}

QString StyleSheet::groupTitle(const QString &colour)
{
    return QStringLiteral("QGroupBox::title{subcontrol-origin: margin; "
                          "subcontrol-position: top center; padding: 0 3px; font-size: 18px; "
                          "font-weight: bold; color: %1;}")
        .arg(colour);
}
