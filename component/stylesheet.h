#pragma once

#include <QString>

// The style-sheet builders of the whole tool. Every colour of the chrome, the pages and the
// panels comes through one of these, with the colours as arguments.
class StyleSheet
{
public:
    // The application-wide font rule: "*{font-family: "";}" (the platform's own font).
    static QString applicationFont();
    // Sets applicationFont() on the running application.
    static void applyApplicationFont();

    // QWidget with a 1px solid black border and the given background colour.
    static QString borderedPanel(const QString &colour);
    // QWidget without border, with the given background image (a resource path).
    static QString imagePanel(const QString &imagePath);
    // QWidget without border, with the given background colour.
    static QString plainPanel(const QString &colour);
    // QPushButton: white 1px border, radius 4px, white bold 12px text, the three background
    // colours for normal, hover and pressed; disabled buttons turn grey (#cdcbcb). The button
    // with the keyboard focus gets an amber frame.
    static QString pushButton(const QString &normal, const QString &hover, const QString &pressed);
    // QToolButton: white 1px border, radius 8px, white 13px text of the given weight ("bold",
    // "normal" or a number), the three background colours; disabled buttons turn grey (#c2c1c1).
    // The button with the keyboard focus gets an amber frame.
    static QString toolButton(const QString &weight, const QString &normal, const QString &hover,
                              const QString &pressed);
    // QLabel without border: text colour, font size in pixels and font weight.
    static QString label(int sizePx, const QString &weight, const QString &colour);
    // QGroupBox title at the top centre of the margin, 18px bold, in the given colour.
    static QString groupTitle(const QString &colour = QStringLiteral("#000000"));
};
