#include "adoptioncombobox.h"

#include "controlhost.h"
#include "controllooks.h"
#include "valuerule.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The outside entry's text colour in the drop-down list, the attention look's.
const char *const OutsideEntryColour = "#a34a00";

} // namespace

AdOptionCombobox::AdOptionCombobox(QWidget *parent) : QComboBox(parent)
{
    // Every change of the choice reaches the host; the form ignores the ones it makes itself.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AdOptionCombobox::onchangeComboboxItem);
    // Clicked, tabbed into, never focused by a turn of the wheel (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
}

QString AdOptionCombobox::sheetFor(ControlLook look) const
{
    switch (look) {
    case ControlLook::Changed:
        return ControlLooks::comboChanged();
    case ControlLook::ReadOnly:
        return ControlLooks::comboReadOnly();
    case ControlLook::Attention:
        return ControlLooks::comboAttention();
    default:
        return ControlLooks::comboNormal();
    }
}

ControlLook AdOptionCombobox::lookFor(bool changed, bool hasProblem) const
{
    // A choice without text shows no state of its own.
    if (currentText().isEmpty() && look() != ControlLook::None)
        return look();
    return SettingsControl::lookFor(changed, hasProblem);
}

int AdOptionCombobox::addOutsideEntry(const QString &value, const QString &why)
{
    // An empty value still needs a visible entry.
    addItem(value.isEmpty() ? tr("(empty)") : value);
    const int index = count() - 1;
    setItemData(index, value, OutsideValueRole);
    setItemData(index, QColor(QLatin1String(OutsideEntryColour)), Qt::ForegroundRole);
    QFont italic = font();
    italic.setItalic(true);
    setItemData(index, italic, Qt::FontRole);
    setItemData(index, tr("The printer's value, which is none of the choices: %1").arg(why),
                Qt::ToolTipRole);
    return index;
}

int AdOptionCombobox::addCustomEntry()
{
    addItem(tr("自定义"));
    const int index = count() - 1;
    setItemData(index, true, CustomEntryRole);
    return index;
}

int AdOptionCombobox::customEntryIndex() const
{
    return findData(true, CustomEntryRole);
}

bool AdOptionCombobox::isCustomEntrySelected() const
{
    return currentIndex() >= 0 && currentIndex() == customEntryIndex();
}

QString AdOptionCombobox::valueAt(int index) const
{
    // The choices are the printer's own texts and shown as they are; the two entries the form
    // adds carry their value in the item data.
    const QVariant outside = itemData(index, OutsideValueRole);
    if (outside.isValid())
        return outside.toString();
    if (itemData(index, CustomEntryRole).toBool())
        return ValueRule::customEntry();
    return itemText(index);
}

int AdOptionCombobox::findValue(const QString &value) const
{
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (valueAt(i) == value)
            found = i; // the last equal entry, as the form selects it
    }
    return found;
}

QString AdOptionCombobox::valueText() const
{
    return currentIndex() < 0 ? currentText() : valueAt(currentIndex());
}

bool AdOptionCombobox::setValueText(const QString &text)
{
    const int index = findValue(text);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void AdOptionCombobox::onchangeComboboxItem(int index)
{
    Q_UNUSED(index);
    edited();
}

void AdOptionCombobox::onclickedCombobox(const QString &anno)
{
    m_annotation = anno;
}

void AdOptionCombobox::toolsCombobox(const QString &text)
{
    emit showComment(text);
    if (ControlHost *host = ControlHost::of(this))
        host->announce(text);
}

void AdOptionCombobox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The click becomes the comment at once: no connection of every box to itself.
        emit ClickedCombo(m_annotation);
        toolsCombobox(m_annotation);
    }
    QComboBox::mousePressEvent(event);
}

void AdOptionCombobox::wheelEvent(QWheelEvent *event)
{
    // Scrolling the form over a box must not change its choice: the wheel is the box's only
    // once the operator has put the focus there.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
