#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// Bounds and step of a "number" item, as the template gives them (text; empty when absent).
struct _Range
{
    QString min;
    QString max;
    QString step;
};

// Run-time bounds of a "number" item taken from other number controls. Each names the control
// by the key of another number item of the form (a row number is accepted as a fallback).
struct _RefRange
{
    QString min;
    QString max;
};

// Allowed length of a "text" value, as text.
struct _DataLen
{
    QString min;
    QString max;
};

// One settings item of the menu template, with its dependent items grouped by the parent value
// under which they are shown. A plain value class: copies share the widget references, which
// the form's page owns.
class ControlType
{
public:
    // Index -> child. A map, not a hash: a group holds a few children, and an empty Qt 6 hash
    // already sets aside room for dozens of these large records (some 20 kB a group, 18 MB
    // for the groups of a 2000-item template).
    using ChildGroup = QMap<int, ControlType>;

    QString getctrl() const { return ctrl; }
    QString getkey() const { return key; }
    QString getlabel() const { return label; }
    QString getrw() const { return rw; }
    QString gettip() const { return tip; }
    QString getUnit() const { return unit; }
    QString getChildrenID() const { return childrenID; }
    QString getParentID() const { return parentID; }
    QString getBelongParentValue() const { return belongParentValue; }

    void setctrl(const QString &v) { ctrl = v; }
    void setkey(const QString &v) { key = v; }
    void setlabel(const QString &v) { label = v; }
    void setrw(const QString &v) { rw = v; }
    void settip(const QString &v) { tip = v; }
    void setunit(const QString &v) { unit = v; }
    void setChildrenID(const QString &v) { childrenID = v; }
    void setParentID(const QString &v) { parentID = v; }
    void setBelongParentValue(const QString &v) { belongParentValue = v; }

    _Range getRange() const { return range; }
    _RefRange getRefRange() const { return refRange; }
    _DataLen getDataLen() const { return dataLen; }
    void setRange(_Range v) { range = v; }
    void setRefRange(_RefRange v) { refRange = v; }
    void setDataLen(_DataLen v) { dataLen = v; }

    int getCustom() const { return custom; }
    int getPage() const { return page; }
    int getRow() const { return row; }
    void setCustom(int v) { custom = v; }
    void setPage(int v) { page = v; }
    void setRow(int v) { row = v; }

    void addOption(const QString &v) { options.append(v); }
    void clearOption() { options.clear(); }
    QStringList getOptionValue() const { return options; }

    void AppendOneChildren(const QString &value, const ChildGroup &group);
    void RemoveOneChildren(const QString &value);
    void getOneChildren(const QString &value, ChildGroup &out) const;
    void ClearListChildren() { children.clear(); }
    int getChildrenSize() const { return children.size(); }
    const QHash<QString, ChildGroup> &allChildren() const { return children; }

    bool isReadOnly() const { return rw == QLatin1String("r"); }

    bool isCustomShown = false;
    QWidget *labelWidget = nullptr;
    QWidget *valueWidget = nullptr;
    QWidget *customWidget = nullptr;
    QWidget *defaultWidget = nullptr;

private:
    QString ctrl;
    QString key;
    QString label;
    QString rw;
    QString tip;
    QStringList options;
    QString unit;
    _Range range;
    _RefRange refRange;
    _DataLen dataLen;
    int custom = 0;
    QString childrenID;
    QString parentID;
    QString belongParentValue;
    int page = 0;
    int row = 0;
    QHash<QString, ChildGroup> children;
};
