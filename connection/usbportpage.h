#pragma once

#include "portpage.h"

class QPushButton;

// The USB page: one short row, since there is nothing to choose but the kind itself.
class UsbPortPage : public PortPage
{
    Q_OBJECT

public:
    UsbPortPage(PortSettings *store, QWidget *panel);

    void load(const PortSettings::Choice &) override {}
    void announce() override {}
    void confirm() override;

private:
    QPushButton *m_confirm = nullptr;
};
