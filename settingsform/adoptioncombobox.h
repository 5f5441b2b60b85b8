#pragma once

#include "settingscontrol.h"

#include <QComboBox>

// The value control of a "select" item: the choices, the custom entry that stands for the
// free-entry editor, and (for a printer value that is none of the choices) an entry holding
// that value, so that it is neither hidden nor replaced by a choice nobody made. A left click
// announces the item's tip. The wheel turns the choice only while the box has the focus: over
// the scrolling form it scrolls the form.
class AdOptionCombobox : public QComboBox, public SettingsControl
{
    Q_OBJECT

public:
    // Item data of the entry that holds a printer value outside the choices: the value itself.
    static constexpr int OutsideValueRole = Qt::UserRole + 1;
    // Item data of the custom entry: true. The entry is shown in the interface's language, while
    // its value stays the untranslated custom entry of the value rule.
    static constexpr int CustomEntryRole = Qt::UserRole + 2;

    explicit AdOptionCombobox(QWidget *parent = nullptr);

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

signals:
    void ClickedCombo(const QString &tools);
    void showComment(const QString &text);

public slots:
    void onchangeComboboxItem(int index);
    void onclickedCombobox(const QString &anno);
    void toolsCombobox(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    QWidget *controlWidget() override { return this; }
    QString sheetFor(ControlLook look) const override;
    ControlLook lookFor(bool changed, bool hasProblem) const override;

private:
    QString valueAt(int index) const;

    QString m_annotation;
};
