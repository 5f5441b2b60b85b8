/*
 * Builds the style sheets of the combo-box, line-edit and spin-box looks from three private
 * templates. Each template is filled in with a text colour and a ground, and for combo boxes with
 * the list's selection colour. Every public function builds its sheet once, into a function-local
 * static on its first call, and returns that string from then on. The combo template appends the
 * shared drop-down, list and scroll-bar part after the box's own rules. The two attention
 * constants feed all three attention looks.
 */
#include "controllooks.h"

namespace ControlLooks {

namespace {

// Parts every combo-box look shares: the drop-down button, the list and its thin scroll bar.
QString comboCommon(const QString &selectionBackground)
{
    // The only placeholder, %1, is the list's selection ground. It is filled here, before comboBox
    // appends this part to the box's own rules. The arrow image is read from a Qt resource path.
    return QStringLiteral(
               "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;"
               "width:15px;border-left:1px solid #D8D8D8;}"
               "QComboBox::down-arrow{image:url(:/images/add_bottom.png);}"
               "QComboBox QAbstractItemView{border:1px solid #D8D8D8;outline:0px;"
               "selection-color:#4D4D4D;selection-background-color:%1;}"
               "QComboBox QScrollBar:vertical{width:10px;background:transparent;margin:0px;}"
               "QComboBox QScrollBar::handle:vertical{background:#575757;border-radius:4px;"
               "min-height:20px;}"
               "QComboBox QScrollBar::handle:vertical:hover{background:#292929;}"
               "QComboBox QScrollBar::add-line:vertical,QComboBox QScrollBar::sub-line:vertical"
               "{height:0px;}")
        .arg(selectionBackground);
}

QString comboBox(const QString &colour, const QString &background,
                 const QString &selectionBackground)
{
    // arg(colour, background) fills %1 and %2 in one pass. The common part is appended afterwards,
    // so its already-filled text is not scanned again. Its own QComboBox:disabled rule gives every
    // look the same pale disabled colours unless a later rule overrides it.
    return QStringLiteral("QComboBox{color:%1;border:1px solid #D8D8D8;border-radius:3px;"
                          "padding:3px 5px;background:%2;}"
                          "QComboBox:disabled{background:#f0f0f0;color:#d8d8d8;}")
               .arg(colour, background) +
           comboCommon(selectionBackground);
}

QString lineEdit(const QString &colour, const QString &background)
{
    return QStringLiteral("QLineEdit{color:%1;border:1px solid #D8D8D8;border-radius:5px;"
                          "padding:2px;background:%2;selection-color:#4D4D4D;"
                          "selection-background-color:#CACAD0;}")
        .arg(colour, background);
}

QString spinBox(const QString &colour, const QString &background)
{
    return QStringLiteral(
               "QAbstractSpinBox{color:%1;border:1px solid #D8D8D8;border-radius:5px;padding:2px;"
               "background:%2;selection-color:#4D4D4D;selection-background-color:#CACAD0;}"
               "QAbstractSpinBox::up-button{subcontrol-origin:border;subcontrol-position:top right;"
               "width:16px;border-left:1px solid #D8D8D8;}"
               "QAbstractSpinBox::down-button{subcontrol-origin:border;"
               "subcontrol-position:bottom right;width:16px;border-left:1px solid #D8D8D8;}"
               "QAbstractSpinBox::up-arrow{image:url(:/images/add_top.png);}"
               "QAbstractSpinBox::down-arrow{image:url(:/images/add_bottom.png);}")
        .arg(colour, background);
}

} // namespace

QString comboNormal()
{
    // Built on the first call only, with C++ thread-safe static initialisation. Later calls return
    // the stored QString, which is implicitly shared, so returning it is cheap.
    static const QString look = comboBox(QStringLiteral("#232524"), QStringLiteral("transparent"),
                                         QStringLiteral("#CACAD0"));
    return look;
}

QString comboChanged()
{
    // The changed look differs from the normal one only in its red text and a darker list
    // selection.
    static const QString look =
        comboBox(QStringLiteral("red"), QStringLiteral("transparent"), QStringLiteral("#575757"));
    return look;
}

QString comboReadOnly()
{
    // The appended QComboBox:disabled rule has the same selector as the one in comboBox and comes
    // later, so it wins. A disabled read-only box keeps the read-only colours rather than the pale
    // disabled grey.
    static const QString look =
        comboBox(QStringLiteral("#676968"), QStringLiteral("#e9e9ef"), QStringLiteral("#575757")) +
        QStringLiteral("QComboBox:disabled{background:#e9e9ef;color:#676968;}");
    return look;
}

// A value kept as the printer reported it although its item does not accept it: dark orange
// on a pale orange ground, so that it stands apart from both the normal and the changed (red)
// values.
const char *const AttentionColour = "#a34a00";
const char *const AttentionBackground = "#fff1e0";

QString comboAttention()
{
    // The constants are plain char pointers, so QLatin1String wraps them for QString::arg.
    static const QString look =
        comboBox(QLatin1String(AttentionColour), QLatin1String(AttentionBackground),
                 QStringLiteral("#575757"));
    return look;
}

QString editNormal()
{
    // The line-edit template fixes its selection colours, so only the text colour and the ground
    // vary between its looks.
    static const QString look = lineEdit(QStringLiteral("#232524"), QStringLiteral("transparent"));
    return look;
}

QString editChanged()
{
    static const QString look = lineEdit(QStringLiteral("red"), QStringLiteral("transparent"));
    return look;
}

QString editReadOnly()
{
    // Read-only uses the same grey text and ground as the read-only combo box, so both kinds of
    // control look alike when locked.
    static const QString look = lineEdit(QStringLiteral("#676968"), QStringLiteral("#e9e9ef"));
    return look;
}

QString editAttention()
{
    static const QString look =
        lineEdit(QLatin1String(AttentionColour), QLatin1String(AttentionBackground));
    return look;
}

QString spinNormal()
{
    // The spin-box template also draws the step buttons and their arrow images. Only the text
    // colour and the ground vary here, as they do for the line edit.
    static const QString look = spinBox(QStringLiteral("#232524"), QStringLiteral("transparent"));
    return look;
}

QString spinChanged()
{
    static const QString look = spinBox(QStringLiteral("red"), QStringLiteral("transparent"));
    return look;
}

QString spinReadOnly()
{
    static const QString look = spinBox(QStringLiteral("#676968"), QStringLiteral("#e9e9ef"));
    return look;
}

QString spinAttention()
{
    // The same attention colours as the combo box and line edit, so an attention value looks the
    // same in every control.
    static const QString look =
        spinBox(QLatin1String(AttentionColour), QLatin1String(AttentionBackground));
    return look;
}

} // namespace ControlLooks
