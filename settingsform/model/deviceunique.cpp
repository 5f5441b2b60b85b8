#include "deviceunique.h"

#include <QHash>
#include <QSet>

namespace TemplateModel {

namespace {

enum class Kind {
    Address,  // an address of the printer itself
    HostName, // its name on the network
    Hardware, // its hardware (MAC) address
    Serial,   // its serial number
    Asset,    // the owner's inventory tag
    Network,  // the wireless network it joins
    NamedNet, // a network name: only with a wireless word in the key
    Secret,   // a secret: only with a wireless word in the key or its context
};

// Keys are short; of a long one only the last words count (the head is at the end).
constexpr int MaxWords = 24;
// Longest run of words read as one ("i" "pv" "4" "address" is four).
constexpr int MaxRunWords = 5;

QSet<QString> words(std::initializer_list<const char *> list)
{
    QSet<QString> set;
    for (const char *word : list)
        set.insert(QLatin1String(word));
    return set;
}

void add(QHash<QString, Kind> &phrases, Kind kind, std::initializer_list<const char *> before,
         std::initializer_list<const char *> heads)
{
    for (const char *head : heads) {
        phrases.insert(QLatin1String(head), kind);
        // Written as one word with what usually goes in front of it ("staticipaddr").
        for (const char *word : before)
            phrases.insert(QLatin1String(word) + QLatin1String(head), kind);
    }
}

// The last words of a device-unique key, each written as one word (a printer may write the
// words of a name together, so a run of words is matched by its letters run together).
const QHash<QString, Kind> &phrases()
{
    static const QHash<QString, Kind> table = [] {
        QHash<QString, Kind> p;
        const auto own = {"static", "local", "own", "device", "printer", "current"};
        const auto wireless = {"wifi", "wlan", "wireless", "wpa", "wpa2",
                               "wpa3", "wep",  "sae",      "eap", "wps"};
        // "ipv4" and "ipv6" alone are usually switches ("ipv6": on/off), so not heads.
        add(p, Kind::Address, own,
            {"ip", "ipaddr", "ipaddress", "ipadr", "ipv4addr", "ipv4address", "ipv6addr",
             "ipv6address", "ip4addr", "ip4address", "ip6addr", "ip6address", "inetaddr",
             "staticaddr", "staticaddress", "staticipv4", "staticipv6", "staticip4", "staticip6"});
        add(p, Kind::HostName, own,
            {"hostname", "netbiosname", "mdnsname", "bonjourname", "fqdn", "dnsname"});
        add(p, Kind::Hardware, own,
            {"mac", "macaddr", "macaddress", "macadr", "macid", "hwaddr", "hwaddress",
             "hardwareaddr", "hardwareaddress", "physaddr", "physicaladdress", "ethaddr"});
        add(p, Kind::Serial, own,
            {"serialnumber", "serialno", "serialnum", "serialnbr", "serialnr", "sn"});
        add(p, Kind::Asset, own,
            {"asset", "assettag", "assetnumber", "assetno", "assetnum", "assetid", "inventorytag",
             "inventorynumber", "inventoryno", "inventorynum", "inventoryid"});
        add(p, Kind::Network, wireless, {"ssid", "essid"});
        // A network name run together with a wireless word ("wlanname") carries its own.
        for (const char *word : wireless) {
            for (const char *name : {"networkname", "netname", "name"})
                p.insert(QLatin1String(word) + QLatin1String(name), Kind::Network);
        }
        add(p, Kind::NamedNet, {}, {"networkname", "netname", "name"});
        add(p, Kind::Secret, wireless,
            {"password", "passwd", "pwd", "pw", "pass", "passphrase", "passkey", "psk",
             "presharedkey", "key", "keys", "secret", "pin", "credential", "credentials"});
        return p;
    }();
    return table;
}

// Words that put a key among the wireless settings (also run together: "wi" "fi").
const QSet<QString> &wirelessWords()
{
    static const QSet<QString> set =
        words({"wifi", "wlan", "wireless", "wpa", "wpa2", "wpa3", "wep", "sae", "eap", "wps",
               "dot1x", "8021x", "80211", "ssid", "essid", "psk", "presharedkey", "softap", "ap"});
    return set;
}

// Words after the head that only say which interface or which one of several it is.
const QSet<QString> &qualifiers()
{
    static const QSet<QString> set =
        words({"v",     "wifi",      "wlan",    "wireless",     "eth",       "ethernet", "lan",
               "wired", "wan",       "static",  "current",      "cur",       "value",    "val",
               "cfg",   "config",    "setting", "primary",      "secondary", "main",     "alt",
               "iface", "interface", "confirm", "confirmation", "again",     "repeat",   "verify"});
    return set;
}

// Words before an address or a name that make it another machine's (one a site shares).
const QSet<QString> &otherMachine()
{
    static const QSet<QString> set =
        words({"gateway", "gw",     "router",      "dns",       "nameserver", "server",  "srv",
               "ntp",     "sntp",   "timeserver",  "proxy",     "syslog",     "log",     "smtp",
               "mail",    "wins",   "radius",      "trap",      "snmp",       "remote",  "peer",
               "target",  "dest",   "destination", "broadcast", "multicast",  "mask",    "netmask",
               "subnet",  "prefix", "cloud",       "upstream",  "default",    "allowed", "allow",
               "deny",    "filter", "whitelist",   "blacklist", "manager",    "mqtt",    "ftp",
               "lpd",     "bssid"});
    return set;
}

// Words before a network name that make it a switch ("hideSsid").
const QSet<QString> &networkSwitch()
{
    static const QSet<QString> set = words({"hide", "hidden", "broadcast", "scan", "show"});
    return set;
}

bool isDigits(const QString &word)
{
    return !word.isEmpty() && word.front().isDigit();
}

// Whether a word, or a run of words read as one, is among `set`.
bool hasWord(const QStringList &list, const QSet<QString> &set)
{
    for (int s = 0; s < list.size(); ++s) {
        QString run;
        for (int e = s; e < list.size() && e < s + MaxRunWords; ++e) {
            run += list.at(e);
            if (set.contains(run))
                return true;
        }
    }
    return false;
}

bool isWireless(const QStringList &own, const QStringList &context)
{
    if (hasWord(own, wirelessWords()))
        return true;
    for (const QString &key : context) {
        if (hasWord(keyWords(key), wirelessWords()))
            return true;
    }
    return false;
}

bool accepted(Kind kind, const QString &head, const QStringList &before, const QStringList &all,
              const QStringList &context)
{
    switch (kind) {
    case Kind::Address:
    case Kind::HostName:
    case Kind::Hardware:
        return !hasWord(before, otherMachine());
    case Kind::Serial:
    case Kind::Asset:
        return true;
    case Kind::Network:
        return !hasWord(before, networkSwitch());
    case Kind::NamedNet:
        return hasWord(before, wirelessWords());
    case Kind::Secret: {
        // A head run together with a wireless word ("wifipassword") carries its own.
        for (const QString &word : wirelessWords()) {
            if (head.startsWith(word) && head.size() > word.size())
                return true;
        }
        return isWireless(all, context);
    }
    }
    return false;
}

UniqueKind publicKind(Kind kind)
{
    switch (kind) {
    case Kind::Address:
        return UniqueKind::Address;
    case Kind::HostName:
        return UniqueKind::HostName;
    case Kind::Hardware:
        return UniqueKind::Hardware;
    case Kind::Serial:
        return UniqueKind::Serial;
    case Kind::Asset:
        return UniqueKind::Asset;
    case Kind::Network:
    case Kind::NamedNet:
        return UniqueKind::Network;
    case Kind::Secret:
        return UniqueKind::Secret;
    }
    return UniqueKind::None;
}

} // namespace

QStringList keyWords(const QString &key)
{
    QStringList out;
    QString word;
    const auto flush = [&out, &word] {
        if (!word.isEmpty())
            out.append(word.toLower());
        word.clear();
    };
    const int n = int(key.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = key.at(i);
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (!word.isEmpty()) {
            const QChar last = word.back();
            const bool digitChange = c.isDigit() != last.isDigit();
            // "macAddress": a capital after a small letter starts a word; "MACAddress": so does
            // the last capital of a run that a small letter follows.
            const bool camel = c.isUpper() && last.isLower();
            const bool acronymEnd =
                c.isUpper() && last.isUpper() && i + 1 < n && key.at(i + 1).isLower();
            if (digitChange || camel || acronymEnd)
                flush();
        }
        word.append(c);
    }
    flush();
    if (out.size() > MaxWords)
        out = out.mid(out.size() - MaxWords);
    return out;
}

UniqueKind deviceUniqueKind(const QString &key, const QStringList &context)
{
    const QStringList all = keyWords(key);
    const QHash<QString, Kind> &table = phrases();
    // The head ends at the last word, or earlier when only qualifiers follow it.
    for (int end = int(all.size()) - 1; end >= 0; --end) {
        QString run;
        for (int start = end; start >= 0 && start > end - MaxRunWords; --start) {
            run.prepend(all.at(start));
            const auto kind = table.constFind(run);
            if (kind != table.constEnd() &&
                accepted(kind.value(), run, all.mid(0, start), all, context))
                return publicKind(kind.value());
        }
        const QString &word = all.at(end);
        if (!isDigits(word) && !qualifiers().contains(word))
            break;
    }
    return UniqueKind::None;
}

bool isDeviceUnique(const QString &key, const QStringList &context)
{
    return deviceUniqueKind(key, context) != UniqueKind::None;
}

} // namespace TemplateModel
