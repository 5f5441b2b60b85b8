#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "controllooks.h"
#include "formstyle.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QtTest>

class TstSettingsControls : public QObject
{
    Q_OBJECT

private slots:
    void comboTracksReferenceIndex();
    void comboWithEmptyTextNeverChangesLook();
    void editBackToReferenceRestoresLook();
    void spinBackToReferenceIsGrey();
    void spinComparesNumbersNotSpelling();
    void clicksAnnounce_data();
    void clicksAnnounce();
    void labelKeepsAnnotationOnEmpty();
    void tabbingOutOfSpinAnnounces();
    void looksAreTheirStyleSheets();
    void comboOutsideEntryKeepsTheValue_data();
    void comboOutsideEntryKeepsTheValue();
    void problemShowsOnlyWhileUnchanged();
    void spinShowsItsOwnDecimals();
    void normalLookIsDrawnWithoutStyleSheet_data();
    void normalLookIsDrawnWithoutStyleSheet();
};

void TstSettingsControls::comboTracksReferenceIndex()
{
    AdOptionCombobox combo;
    combo.addItems({"A", "B", "C"});
    combo.setCurrentIndex(1);
    combo.setReferenceIndex(1);
    combo.setNormalLook();
    combo.setCurrentIndex(2);
    QVERIFY(combo.isChanged());
    QCOMPARE(combo.look(), ControlLook::Changed);
    QCOMPARE(combo.styleSheet(), ControlLooks::comboChanged());
    combo.setCurrentIndex(1);
    QVERIFY(!combo.isChanged());
    QCOMPARE(combo.look(), ControlLook::Normal);
}

void TstSettingsControls::comboWithEmptyTextNeverChangesLook()
{
    AdOptionCombobox combo;
    combo.addItems({"", "B"});
    combo.setReferenceIndex(1);
    combo.setCurrentIndex(1);
    combo.setNormalLook();
    combo.setCurrentIndex(0); // empty text: nothing happens
    QVERIFY(!combo.isChanged());
    QCOMPARE(combo.look(), ControlLook::Normal);
}

void TstSettingsControls::editBackToReferenceRestoresLook()
{
    AdOptionEdit edit;
    edit.setReferenceText(QStringLiteral("abc"));
    edit.setText(QStringLiteral("abc"));
    QCOMPARE(edit.look(), ControlLook::Normal);
    edit.setText(QStringLiteral("abd"));
    QVERIFY(edit.isChanged());
    QCOMPARE(edit.look(), ControlLook::Changed);
    edit.setText(QStringLiteral("abc"));
    QVERIFY(!edit.isChanged());
    QCOMPARE(edit.look(), ControlLook::Normal);
}

void TstSettingsControls::spinBackToReferenceIsGrey()
{
    AdoptionSpinBox spin;
    spin.setRange(0, 100);
    spin.setDecimals(1);
    spin.setSuffix(QStringLiteral(" mm"));
    spin.setValue(3);
    spin.takeValueAsReference();
    QCOMPARE(spin.referenceText(), QStringLiteral("3.0 mm"));
    spin.setNormalLook();
    QSignalSpy changed(&spin, &AdoptionSpinBox::valueChangeSiganl);
    spin.setValue(4);
    QVERIFY(spin.isChanged());
    QCOMPARE(spin.look(), ControlLook::Changed);
    spin.setValue(3);
    QVERIFY(!spin.isChanged());
    QCOMPARE(spin.look(), ControlLook::ReadOnly); // the grey look, not the normal one
    QCOMPARE(changed.count(), 2);
}

void TstSettingsControls::spinComparesNumbersNotSpelling()
{
    AdoptionSpinBox spin;
    spin.setRange(0, 100);
    spin.setDecimals(2);
    spin.setValue(3);
    spin.setReferenceNumber(3);
    spin.setReferenceText(QStringLiteral("3")); // another spelling of the same number
    spin.setValue(3.5);
    QVERIFY(spin.isChanged());
    spin.setValue(3.0);
    QVERIFY(!spin.isChanged());
}

void TstSettingsControls::clicksAnnounce_data()
{
    QTest::addColumn<int>("kind"); // 0 combo, 1 edit, 2 spin, 3 label
    QTest::addColumn<QString>("anno");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("announced");
    for (int kind = 0; kind < 4; ++kind) {
        const QByteArray name = QByteArray::number(kind);
        QTest::newRow(name + " left") << kind << "tip" << int(Qt::LeftButton) << 1;
        QTest::newRow(name + " right") << kind << "tip" << int(Qt::RightButton) << 0;
        QTest::newRow(name + " left empty") << kind << "" << int(Qt::LeftButton) << 1;
    }
}

void TstSettingsControls::clicksAnnounce()
{
    QFETCH(int, kind);
    QFETCH(QString, anno);
    QFETCH(int, button);
    QFETCH(int, announced);
    QWidget host;
    QWidget *target = nullptr;
    std::unique_ptr<QSignalSpy> spy;
    if (kind == 0) {
        auto *w = new AdOptionCombobox(&host);
        w->onclickedCombobox(anno);
        spy.reset(new QSignalSpy(w, &AdOptionCombobox::showComment));
        target = w;
    } else if (kind == 1) {
        auto *w = new AdOptionEdit(&host);
        w->onclickedEdit(anno);
        spy.reset(new QSignalSpy(w, &AdOptionEdit::showEditComment));
        target = w;
    } else if (kind == 2) {
        auto *w = new AdoptionSpinBox(&host);
        w->onclickedEdit(anno);
        spy.reset(new QSignalSpy(w, &AdoptionSpinBox::showEditComment));
        target = w;
    } else {
        auto *w = new AdoptionLabel(QStringLiteral("caption"), &host);
        w->onclickedLabel(anno);
        spy.reset(new QSignalSpy(w, &AdoptionLabel::showLabelComment));
        target = w;
    }
    host.show();
    QTest::mousePress(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    // A combo box opens its list on a press; close it again.
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        combo->hidePopup();
    }
    QCOMPARE(spy->count(), announced);
    if (announced > 0) {
        QCOMPARE(spy->at(0).at(0).toString(), anno);
    }
}

void TstSettingsControls::labelKeepsAnnotationOnEmpty()
{
    AdoptionLabel label;
    label.onclickedLabel(QStringLiteral("first"));
    label.onclickedLabel(QString());
    QCOMPARE(label.annotation(), QStringLiteral("first"));
    AdOptionEdit edit;
    edit.onclickedEdit(QStringLiteral("first"));
    edit.onclickedEdit(QString());
    QCOMPARE(edit.annotation(), QString());
}

void TstSettingsControls::tabbingOutOfSpinAnnounces()
{
    AdoptionSpinBox spin;
    spin.onclickedEdit(QStringLiteral("number tip"));
    QSignalSpy spy(&spin, &AdoptionSpinBox::showEditComment);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&spin, &out);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("number tip"));
}

void TstSettingsControls::looksAreTheirStyleSheets()
{
    AdOptionEdit edit;
    edit.setReadOnlyLook();
    QCOMPARE(edit.styleSheet(), ControlLooks::editReadOnly());
    QVERIFY(ControlLooks::editReadOnly().contains(QStringLiteral("#e9e9ef")));
    QVERIFY(ControlLooks::comboChanged().contains(QStringLiteral("color:red")));
    QVERIFY(ControlLooks::spinNormal().contains(QStringLiteral(":/images/add_top.png")));
    QVERIFY(ControlLooks::comboNormal().contains(QStringLiteral(":/images/add_bottom.png")));
}

void TstSettingsControls::comboOutsideEntryKeepsTheValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a word") << "Batch"
                            << "Batch";
    QTest::newRow("empty") << ""
                           << "(empty)";
}

void TstSettingsControls::comboOutsideEntryKeepsTheValue()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    AdOptionCombobox combo;
    combo.addItems({"Off", "On"});
    const int index = combo.addOutsideEntry(value, QStringLiteral("must be one of: Off, On"));
    combo.setCurrentIndex(index);
    combo.setReferenceIndex(index);
    QCOMPARE(combo.currentText(), shown);
    QCOMPARE(combo.valueText(), value);
    QCOMPARE(combo.findValue(value), index);
    QVERIFY(combo.itemData(index, Qt::ToolTipRole).toString().contains("must be one of"));
    QVERIFY(combo.setValueText(QStringLiteral("On")));
    QVERIFY(combo.isChanged());
    QVERIFY(combo.setValueText(value));
    QVERIFY(!combo.isChanged());
    QVERIFY(!combo.setValueText(QStringLiteral("Auto"))); // no such entry
}

void TstSettingsControls::problemShowsOnlyWhileUnchanged()
{
    AdOptionEdit edit;
    edit.setTip(QStringLiteral("The printer's address"));
    edit.setReferenceText(QStringLiteral("192.168.1."));
    edit.setText(QStringLiteral("192.168.1."));
    edit.setProblem(QStringLiteral("must be a complete IPv4 address"));
    edit.markChanged(false);
    QCOMPARE(edit.look(), ControlLook::Attention);
    QVERIFY(edit.toolTip().startsWith(QStringLiteral("The printer's address\n")));
    QVERIFY(edit.toolTip().contains(QStringLiteral("must be a complete IPv4 address")));
    edit.setText(QStringLiteral("192.168.1.2"));
    QCOMPARE(edit.look(), ControlLook::Changed);
    edit.setText(QStringLiteral("192.168.1."));
    QCOMPARE(edit.look(), ControlLook::Attention);
    // Once a value is written it is the printer's: no longer odd.
    edit.setText(QStringLiteral("10.0.0.1"));
    edit.acceptValue(QStringLiteral("10.0.0.1"));
    QVERIFY(!edit.isChanged());
    QCOMPARE(edit.look(), ControlLook::Normal);
    QCOMPARE(edit.toolTip(), QStringLiteral("The printer's address"));
}

void TstSettingsControls::spinShowsItsOwnDecimals()
{
    AdoptionSpinBox spin;
    spin.setRange(-1e6, 1e6);
    spin.setDecimals(6);
    spin.setShowOwnDecimals(true);
    spin.setValue(250);
    QCOMPARE(spin.text(), QStringLiteral("250"));
    QCOMPARE(spin.valueText(), QStringLiteral("250"));
    spin.setValue(1.125);
    QCOMPARE(spin.text(), QStringLiteral("1.125"));
    // Padded to the box's decimals without it.
    spin.setShowOwnDecimals(false);
    spin.setDecimals(2);
    spin.setValue(250);
    QCOMPARE(spin.text(), QStringLiteral("250.00"));
}

void TstSettingsControls::normalLookIsDrawnWithoutStyleSheet_data()
{
    QTest::addColumn<int>("kind"); // 0 combo, 1 edit, 2 spin
    QTest::newRow("combo box") << 0;
    QTest::newRow("line edit") << 1;
    QTest::newRow("spin box") << 2;
}

void TstSettingsControls::normalLookIsDrawnWithoutStyleSheet()
{
    QFETCH(int, kind);
    QWidget page;
    page.setPalette(FormStyle::normalPalette(page.palette()));
    QWidget *widget = nullptr;
    SettingsControl *control = nullptr;
    if (kind == 0) {
        auto *combo = new AdOptionCombobox(&page);
        combo->addItems({"A", "B"});
        widget = combo;
        control = combo;
    } else if (kind == 1) {
        auto *edit = new AdOptionEdit(&page);
        edit->setText(QStringLiteral("text"));
        widget = edit;
        control = edit;
    } else {
        auto *spin = new AdoptionSpinBox(&page);
        spin->setValue(3);
        widget = spin;
        control = spin;
    }
    control->useFormStyle();
    control->setNormalLook();
    widget->setFixedSize(180, 25);
    page.resize(200, 40);
    page.show();
    QVERIFY(widget->styleSheet().isEmpty());
    QVERIFY(page.styleSheet().isEmpty());
    QVERIFY(qobject_cast<FormStyle *>(QApplication::style()) != nullptr);
    // The 1-pixel frame in the form's frame colour along the top edge.
    const QImage shot = widget->grab().toImage();
    QCOMPARE(shot.pixelColor(widget->width() / 2, 0), FormStyle::frameColour());
    // The text in the form's text colour comes from the page's palette.
    QCOMPARE(widget->palette().color(QPalette::Text), FormStyle::textColour());
    // A changed look is still its style sheet, and back to normal none is left.
    control->setChangedLook();
    QVERIFY(!widget->styleSheet().isEmpty());
    control->setNormalLook();
    QVERIFY(widget->styleSheet().isEmpty());
    QCOMPARE(widget->grab().toImage().pixelColor(widget->width() / 2, 0), FormStyle::frameColour());
}

QTEST_MAIN(TstSettingsControls)
#include "tst_settingscontrols.moc"
