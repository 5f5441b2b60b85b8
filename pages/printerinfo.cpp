/*
 * Shows a printer's device information as a dark form panel: a title row, then one read-only line
 * edit per member of a JSON object. showDeviceInfo() first removes the rows of the previous call.
 * It parses the JSON through DeviceInfo and stores every member in m_info. Each member but the
 * extra-buttons key gets a row labelled by its key translated in the "PrinterInfo" context, the
 * one knownKeys() marks. m_info is kept across calls until forget(); value() and firmwareVersion()
 * read it.
 */
#include "printerinfo.h"

#include "deviceinfo.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "stylesheet.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString Stars = QString(96, QLatin1Char('*'));
const QString PanelColour = QStringLiteral("#2c3e50");
constexpr int Margin = 14;
} // namespace

PrinterInfo::PrinterInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrinterInfo"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#PrinterInfo{background-color: %1;}"
                                 "QLabel{color: #ecf0f1; font-size: 12px;}"
                                 "QLineEdit{background-color: #34495E; color: #ffffff; "
                                 "border: 1px solid #3d566e; border-radius: 3px; padding: 2px 4px;"
                                 "font-size: 12px;}")
                      .arg(PanelColour));
    resize(PanelWidth, PanelHeight);

    m_layout = new QFormLayout(this);
    m_layout->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_layout->setContentsMargins(Margin, Margin, Margin, Margin);
    m_layout->setVerticalSpacing(8);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_titleLabel = new QLabel(tr("Printer Info"), this);
    m_titleLabel->setStyleSheet(StyleSheet::label(20, QStringLiteral("bold"), "#ffffff"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_layout->addRow(m_titleLabel);
}

void PrinterInfo::clearRows()
{
    // Removing the title row's successors: rows 1.. hold the device information.
    while (m_layout->rowCount() > 1)
        m_layout->removeRow(m_layout->rowCount() - 1);
    m_rowWidgets.clear();
    m_rowKeys.clear();
}

void PrinterInfo::showDeviceInfo(const QString &json)
{
    clearRows();

    const DeviceInfo info = DeviceInfo::fromJson(json);
    // Invalid JSON leaves just the title row, while m_info keeps the values of earlier calls.
    if (!info.isValid()) {
        qCWarning(lcDefault) << "device info is not JSON:" << info.parseError();
        return;
    }

    qCDebug(lcDefault).noquote() << Stars;
    qCDebug(lcDefault) << "Dev Connect Info Output :";
    const auto members = info.members();
    for (const auto &member : members) {
        const QString &key = member.first;
        const QString &text = member.second;
        m_info.insert(key, text);
        // With tracing on, each pair is logged, and values whose key ProtocolTrace calls secret
        // are logged as "***".
        if (ProtocolTrace::enabled()) {
            qCDebug(lcDefault).noquote()
                << "key: " << key << " \t \t value:"
                << (ProtocolTrace::isSecretName(key) ? QStringLiteral("***") : text);
        }
        // The extra-buttons member is stored in m_info but gets no row.
        if (key == QLatin1String(DeviceInfo::ExtraButtonsKey))
            continue;
        const QByteArray source = key.toUtf8();
        // A key without a translation shows as the key itself.
        auto *label =
            new QLabel(QCoreApplication::translate("PrinterInfo", source.constData()), this);
        auto *field = new QLineEdit(text, this);
        field->setReadOnly(true);
        // Cursor at 0 so a long value shows its start; the tooltip holds the whole text.
        field->setCursorPosition(0);
        field->setToolTip(text);
        // The label names the field for a screen reader, as the form's captions do.
        label->setBuddy(field);
        m_layout->addRow(label, field);
        m_rowWidgets << label << field;
        m_rowKeys << key;
    }
    qCDebug(lcDefault).noquote() << Stars;
}

QString PrinterInfo::value(const QString &key) const
{
    const QString text = m_info.value(key);
    // The text is cut at its first NUL character: "ABC" followed by NULs reads as "ABC".
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString PrinterInfo::firmwareVersion() const
{
    const QString upper = value(QStringLiteral("FWVersion"));
    // "FWVersion" is preferred; "fwVersion" is read only when the first is missing or empty.
    return upper.isEmpty() ? value(QStringLiteral("fwVersion")) : upper;
}

void PrinterInfo::forget()
{
    m_info.clear();
}

QStringList PrinterInfo::rowKeys() const
{
    return m_rowKeys;
}

QStringList PrinterInfo::knownKeys()
{
    // Marked for the translations only: the label is looked up by the key at run time.
    static const char *const keys[] = {
        QT_TRANSLATE_NOOP("PrinterInfo", "printerName"),
        QT_TRANSLATE_NOOP("PrinterInfo", "model"),
        QT_TRANSLATE_NOOP("PrinterInfo", "serialNumber"),
        QT_TRANSLATE_NOOP("PrinterInfo", "FWVersion"),
        QT_TRANSLATE_NOOP("PrinterInfo", "fwVersion"),
        QT_TRANSLATE_NOOP("PrinterInfo", "bootId"),
        QT_TRANSLATE_NOOP("PrinterInfo", "menuId"),
        QT_TRANSLATE_NOOP("PrinterInfo", "resolution"),
    };
    QStringList list;
    // The list keeps the order of the array above.
    for (const char *key : keys)
        list << QString::fromLatin1(key);
    return list;
}
