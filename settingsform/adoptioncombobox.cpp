#include "adoptioncombobox.h"

#include "controllooks.h"
#include "templatemodel.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>

namespace {

// The outside entry's text colour in the drop-down list, the attention look's.
const char *const OutsideEntryColour = "#a34a00";

} // namespace

AdOptionCombobox::AdOptionCombobox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &AdOptionCombobox::ClickedCombo, this, &AdOptionCombobox::toolsCombobox);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AdOptionCombobox::onchangeComboboxItem);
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
        return TemplateModel::customEntry();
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

void AdOptionCombobox::acceptValue(const QString &written)
{
    // The entry that was written (for a free entry the form passes the custom entry, whose
    // editor takes the written text) is now the printer's.
    const int index = valueText() == written ? currentIndex() : findValue(written);
    if (index >= 0) {
        m_referenceIndex = index;
        setReferenceText(itemText(index));
    } else {
        m_referenceIndex = currentIndex();
        setReferenceText(currentText());
    }
    setProblem(QString());
    markChanged(currentIndex() != m_referenceIndex);
}

void AdOptionCombobox::onchangeComboboxItem(int index)
{
    if (currentText().isEmpty()) {
        return;
    }
    markChanged(index != m_referenceIndex);
}

void AdOptionCombobox::onclickedCombobox(const QString &anno)
{
    m_annotation = anno;
}

void AdOptionCombobox::toolsCombobox(const QString &text)
{
    emit showComment(text);
}

void AdOptionCombobox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedCombo(m_annotation);
    }
    QComboBox::mousePressEvent(event);
}
