#pragma once

#include "settingscontrol.h"

#include <QComboBox>

// The value control of a "select" item: remembers the choice the printer reported and draws a
// different choice in red; a left click announces the item's tip.
//
// A printer value that is none of the choices is shown as an entry of its own after them
// (addOutsideEntry), marked for attention, so that it is neither hidden nor replaced by a
// choice nobody made.
class AdOptionCombobox : public QComboBox, public SettingsControl
{
    Q_OBJECT

public:
    // Item data of the entry that holds a printer value outside the choices: the value itself.
    static constexpr int OutsideValueRole = Qt::UserRole + 1;
    // Item data of the custom entry: true. The entry is shown in the interface's language, while
    // its value stays the untranslated custom entry of the template model.
    static constexpr int CustomEntryRole = Qt::UserRole + 2;

    explicit AdOptionCombobox(QWidget *parent = nullptr);

    int referenceIndex() const { return m_referenceIndex; }
    void setReferenceIndex(int index) { m_referenceIndex = index; }
    QString annotation() const { return m_annotation; }

    // Adds the entry for a printer value that is none of the choices; returns its index.
    int addOutsideEntry(const QString &value, const QString &why);
    // Adds the custom entry, which stands for the free-entry editor; returns its index.
    int addCustomEntry();
    // The index of the custom entry, or -1.
    int customEntryIndex() const;
    bool isCustomEntrySelected() const;
    // The index of the entry whose value is `value` (a choice, the outside entry or the custom
    // entry), or -1.
    int findValue(const QString &value) const;

    QString valueText() const override;
    bool setValueText(const QString &text) override;
    void acceptValue(const QString &written) override;

signals:
    void ClickedCombo(const QString &tools);
    void showComment(const QString &text);

public slots:
    void onchangeComboboxItem(int index);
    void onclickedCombobox(const QString &anno);
    void toolsCombobox(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    QWidget *controlWidget() override { return this; }
    QString sheetFor(ControlLook look) const override;

private:
    QString valueAt(int index) const;

    int m_referenceIndex = 0;
    QString m_annotation;
};
