#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;

// The printer information panel: one row per member of the device information a connected
// printer reports, and the place where the rest of the tool looks those facts up.
//
// showDeviceInfo() rebuilds the rows from the JSON text; value() and the named lookups answer
// from the info table, which keeps every key received until forget() empties it.
class PrinterInfo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 300;
    static constexpr int PanelHeight = 690;

    explicit PrinterInfo(QWidget *parent = nullptr);

    // Shows the device information (a JSON object): one row per member in ascending order of
    // the member names, "extraBtns" excepted. Text that is not valid JSON leaves the title
    // alone and the info table unchanged.
    void showDeviceInfo(const QString &json);

    // The value received for the key, cut at its first NUL; empty when the key is absent.
    QString value(const QString &key) const;
    QString printerName() const { return value(QStringLiteral("printerName")); }
    QString menuId() const { return value(QStringLiteral("menuId")); }
    QString bootId() const { return value(QStringLiteral("bootId")); }
    // "FWVersion", or "fwVersion" when the printer names it so.
    QString firmwareVersion() const;

    // Empties the info table (the connection has ended); the rows stay until the next
    // information arrives.
    void forget();

    // The keys shown as rows, top to bottom.
    QStringList rowKeys() const;
    // The device information keys printers are known to send. Their labels come from the
    // translations (context "PrinterInfo"), which give them readable names; any other key is
    // shown as the printer names it.
    static QStringList knownKeys();

private:
    void clearRows();

    QFormLayout *m_layout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QHash<QString, QString> m_info;
    QList<QWidget *> m_rowWidgets;
    QStringList m_rowKeys;
};
