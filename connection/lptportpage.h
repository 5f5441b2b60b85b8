/*
 * Declares the parallel-port page: one combo of device names and a Confirm button, with the base
 * page's load, announce and confirm steps and an lptPortChanged signal for the chosen name.
 */
#pragma once

#include "portpage.h"

class QComboBox;
class QPushButton;

// The parallel port page: which of LPT1 to LPT3.
class LptPortPage : public PortPage
{
    Q_OBJECT

public:
    LptPortPage(PortSettings *store, QWidget *panel);

    void load(const PortSettings::Choice &choice) override;
    void announce() override;
    void confirm() override;

    QComboBox *combo() const { return m_combo; }

signals:
    void lptPortChanged(const QString &name);

private:
    QComboBox *m_combo = nullptr;
    QPushButton *m_confirm = nullptr;
};
