/*
 * Builds the home page's function bar once: each button comes from createButton, which names it by
 * its untranslated caption, styles it through the bar's one sheet and wires its click to a slot
 * that only re-emits a bar signal. The buttons stand between two stretches in creation order,
 * which is also the order of buttons(). Hidden buttons are shown later by name through
 * showExtraButton; nothing here hides a button again.
 */
#include "optionbar.h"

#include "componentresources.h"
#include "stylesheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace {
constexpr int ButtonSpacing = 18;
}

OptionBar::OptionBar(QWidget *parent) : QWidget(parent)
{
    initComponentResources();
    setFixedHeight(BarHeight);
    // One sheet for every button of the bar: a sheet per button is parsed and matched once per
    // button, which made the bar the slowest part of the home page to build.
    setStyleSheet(StyleSheet::toolButton(QStringLiteral("bold"), QStringLiteral("#5c97bf"),
                                         QStringLiteral("#67809F"), QStringLiteral("#34495E")));
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(ButtonSpacing);
    // This stretch and the one after the last button share the spare width equally, so the row
    // stays centred.
    m_layout->addStretch(1);

    // QT_TR_NOOP only marks the caption for translation tools; createButton translates it at run
    // time and keeps the raw text as the object name.
    m_settingsButton =
        createButton(QT_TR_NOOP("Setting"), tr("Printer Settings"),
                     QStringLiteral(":/images/settings.png"), &OptionBar::onClickedSettings, true);
    m_upgradeButton = createButton(QT_TR_NOOP("Upgrade"), tr("Upgrade Firmware"),
                                   QStringLiteral(":/images/upgrade_fw.png"),
                                   &OptionBar::onClickedUpgradeFw, true);
    m_printTestButton = createButton(QT_TR_NOOP("PrintTestPage"), tr("PrintTestPage"),
                                     QStringLiteral(":/images/printTest.png"),
                                     &OptionBar::onClickedPrintTest, false);
    m_labelPositionButton = createButton(QT_TR_NOOP("lablePosition"), tr("lablePosition"),
                                         QStringLiteral(":/images/lable.png"),
                                         &OptionBar::onClickedlabelPosition, false);
    m_rfidPositionButton = createButton(QT_TR_NOOP("RFIDPosition"), tr("RFIDPosition"),
                                        QStringLiteral(":/images/about.png"),
                                        &OptionBar::onClickedRFIDPosition, false);
    m_testButton =
        createButton(QT_TR_NOOP("Test"), tr("Printer Testing"),
                     QStringLiteral(":/images/printer.png"), &OptionBar::onClickedTesttings, false);
    m_aboutButton =
        createButton(QT_TR_NOOP("About"), tr("About Us"), QStringLiteral(":/images/about.png"),
                     &OptionBar::onClickedAbout, true);
    m_editButton =
        createButton(QT_TR_NOOP("Edit"), tr("Rureruvud"), QStringLiteral(":/images/info.png"),
                     &OptionBar::onClickedEdit, false);
    m_setupButton = createButton(QT_TR_NOOP("Setup"), tr("Admin Printer Settings"),
                                 QStringLiteral(":/images/swap_vertical_circle.png"),
                                 &OptionBar::onClickedAdminSettings, false);

    m_layout->addStretch(1);
}

QToolButton *OptionBar::createButton(const char *caption, const QString &toolTip,
                                     const QString &icon, void (OptionBar::*slot)(), bool visible)
{
    // Parented to the bar, which owns and deletes it.
    auto *button = new QToolButton(this);
    // The untranslated caption names the button whatever language shows it.
    button->setObjectName(QString::fromLatin1(caption));
    button->setText(tr(caption));
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(IconSide, IconSide));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    // A hidden button takes no room in the layout, so the visible ones close up around the centre.
    button->setVisible(visible);
    // The click's checked argument is dropped, as each slot takes none.
    connect(button, &QToolButton::clicked, this, slot);
    m_layout->addWidget(button);
    m_buttons.append(button);
    return button;
}

QStringList OptionBar::extraButtonNames()
{
    // The list's order is the enum's order: showExtraButton turns a name's index straight into an
    // ExtraButton.
    return {QStringLiteral("testPageBtn"), QStringLiteral("printerTestBtn"),
            QStringLiteral("labelTestBtn"), QStringLiteral("rfidTestBtn")};
}

bool OptionBar::showExtraButton(const QString &extraBtnsName)
{
    // Matching is exact and case-sensitive: "labelTestBtn" is index 2, LabelTestButton, and shows
    // the "lablePosition" button, while "LabelTestBtn" returns false.
    const int index = extraButtonNames().indexOf(extraBtnsName);
    if (index < 0)
        return false;
    showExtraButton(static_cast<ExtraButton>(index));
    return true;
}

void OptionBar::showExtraButton(ExtraButton button)
{
    // Only shows; a button already shown stays so, and PrinterTestButton maps to the "Test"
    // button.
    switch (button) {
    case TestPageButton:
        m_printTestButton->show();
        break;
    case PrinterTestButton:
        m_testButton->show();
        break;
    case LabelTestButton:
        m_labelPositionButton->show();
        break;
    case RfidTestButton:
        m_rfidPositionButton->show();
        break;
    }
}

QToolButton *OptionBar::button(const QString &caption) const
{
    // A linear search returning the first match; the nine captions are distinct, so at most one
    // can match.
    for (QToolButton *b : m_buttons) {
        if (b->objectName() == caption)
            return b;
    }
    return nullptr;
}

// Each slot only forwards the click as the bar's signal, so a caller may also start a function by
// calling the slot.
void OptionBar::onClickedSettings()
{
    emit showSettings();
}

void OptionBar::onClickedTesttings()
{
    emit showTestings();
}

void OptionBar::onClickedUpgradeFw()
{
    emit showUpgradeFw();
}

void OptionBar::onClickedEdit()
{
    emit showEdit();
}

void OptionBar::onClickedAdminSettings()
{
    emit showAdminSettings();
}

void OptionBar::onClickedAbout()
{
    emit showAbout();
}

void OptionBar::onClickedPrintTest()
{
    emit printTest();
}

void OptionBar::onClickedlabelPosition()
{
    emit labelPositionSignal();
}

void OptionBar::onClickedRFIDPosition()
{
    emit RFIDPositionSignal();
}
