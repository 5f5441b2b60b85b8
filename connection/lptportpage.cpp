/*
 * Builds the LPT sub-page, a combo of PortSettings::lptPorts() with a Confirm button, and moves
 * its choice between the combo and the settings store.
 */
#include "lptportpage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

LptPortPage::LptPortPage(PortSettings *store, QWidget *panel) : PortPage(store, panel)
{
    auto *page = new QGroupBox(QCoreApplication::translate("ConnectConfig", "LPT Config"), panel);
    m_combo = makeCombo(PortSettings::lptPorts(), page);
    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ConnectConfig", "LPT Ports"), m_combo);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    connect(m_confirm, &QPushButton::clicked, this, &LptPortPage::confirm);
    setPage(page, pageRect(PageHeight));
}

void LptPortPage::load(const PortSettings::Choice &choice)
{
    // A stored name not among the offered ports gives index -1, leaving the combo with no current
    // port.
    m_combo->setCurrentIndex(m_combo->findText(choice.lptName, Qt::MatchExactly));
}

void LptPortPage::announce()
{
    emit lptPortChanged(m_combo->currentText());
}

void LptPortPage::confirm()
{
    // The name is announced, then stored, and confirmed() goes out last, once the store holds it.
    announce();
    store()->chooseLpt(m_combo->currentText());
    emit confirmed();
}
