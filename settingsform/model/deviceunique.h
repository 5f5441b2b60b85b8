#pragma once

#include <QString>
#include <QStringList>

// Settings that belong to one printer and not to a model or a site: copied from one printer to
// another they would give two printers one address or one name, or move a printer onto another
// wireless network. A configuration taken from another printer (an import, the Printers page,
// `rureruvud-cli apply`, the Ansible role) leaves them out unless the operator includes them.
//
// Recognised from the key alone, never from its caption (which follows the printer's menu
// language) and never from one printer's spelling: the key is taken apart into words at case
// changes, "_", "-", ".", spaces and digits ("wifi_IPv4Address2" -> wifi, i, pv, 4, address, 2),
// and a key is device-unique when its last words name
//   an address of the printer itself  ip, ip address, ipv4/ipv6 address, static address,
//                                     static IPv4/IPv6
//   its host name                     host name, NetBIOS name, mDNS/Bonjour name, FQDN
//   a hardware address                MAC, MAC address, hardware address
//   its serial number                 serial number, serial no, SN
//   the owner's inventory tag         asset tag/number/ID, inventory tag/number/ID
//   the wireless network it joins     SSID, ESSID, or a network name with a wireless word
//   a secret of the wireless settings password, passphrase, PSK, key, secret, PIN... with a
//                                     wireless word (Wi-Fi, WLAN, wireless, WPA, WEP, SAE,
//                                     EAP, WPS, 802.1X) in the key, or in the keys and
//                                     chosen values of the items it depends on
// Words after them may only say which interface or which one it is ("ipAddressWifi",
// "macAddress2"): "ipAddressMode", "macFilter" and "hostNameFormat" are settings of the site.
// Words before them may not name another machine: the address of a gateway, a DNS, NTP or
// syslog server, a proxy or a mask is shared by a site ("gatewayIpAddress", "dnsServerIp").
// Words are matched whole, also when a printer writes two of them as one ("ipaddr",
// "SERIALNUMBER"), so "skip", "description" and "shipAddress" are none of them.
namespace TemplateModel {

// The words of a key, in lower case, in order.
QStringList keyWords(const QString &key);

// What a device-unique setting is of the printer (None: a setting a site or a model shares).
enum class UniqueKind {
    None,
    Address,  // an address of the printer itself
    HostName, // its name on the network
    Hardware, // its hardware (MAC) address
    Serial,   // its serial number
    Asset,    // the owner's inventory tag
    Network,  // the wireless network it joins
    Secret,   // a secret of its wireless settings
};
UniqueKind deviceUniqueKind(const QString &key, const QStringList &context = {});

// `context`: the keys of the items the setting depends on (its parent, the parent's parent...)
// and the choices of theirs it is shown under, which may say that a secret belongs to the
// wireless settings ("wlanSecurity" -> "saeKey", "mode" = "WPA2-PSK" -> "key1").
bool isDeviceUnique(const QString &key, const QStringList &context = {});

} // namespace TemplateModel
