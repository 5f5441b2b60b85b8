#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The device information a printer reports at connect (outside input): a flat JSON object of
// facts (model, serial number, firmware version, ...) and the extra function buttons the
// printer asks the window to show ("extraBtns"). The printer information panel shows the facts
// and the window the buttons; both read them through here.
class DeviceInfo
{
public:
    // The member that names the extra buttons, not a fact to show.
    static constexpr const char *ExtraButtonsKey = "extraBtns";

    // Text that is not JSON gives an invalid DeviceInfo; JSON that is no object gives a valid
    // one without facts.
    static DeviceInfo fromJson(const QString &json);

    bool isValid() const { return m_valid; }
    QString parseError() const { return m_parseError; }
    // Every member as (name, text) in ascending order of name; a member that is no string,
    // number or boolean reads as empty text.
    QList<QPair<QString, QString>> members() const { return m_members; }
    // The string entries of "extraBtns", in order.
    QStringList extraButtons() const { return m_extraButtons; }

    // The text of a member cut at its first NUL (a printer pads fixed fields with them); empty
    // when the member is absent.
    QString value(const QString &key) const;
    // "FWVersion", or "fwVersion" when the printer names it so.
    QString firmwareVersion() const;

private:
    bool m_valid = false;
    QString m_parseError;
    QList<QPair<QString, QString>> m_members;
    QStringList m_extraButtons;
};
