#pragma once

#include <QWidget>

class ConnectPanel;
class LogoBar;
class OptionBar;

// The home page: the banner (the printer panel's sheet lies over its left part), the connect row
// and the function bar, in one column centred on a white page. On a short screen the banner
// gives way; the buttons keep their size.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    // Built inside its parent: a widget tree built apart and then placed in the window has its
    // style worked out twice.
    explicit HomePage(QWidget *parent);

    LogoBar *banner() const { return m_banner; }
    ConnectPanel *connectPanel() const { return m_connectPanel; }
    OptionBar *functionBar() const { return m_functionBar; }

    // Shows the function-bar buttons a printer names in its device information ("extraBtns").
    void showExtraButtons(const QString &deviceInfo);
    // Tab goes through the buttons row by row, as the page shows them.
    void setTabOrder();

private:
    LogoBar *m_banner = nullptr;
    ConnectPanel *m_connectPanel = nullptr;
    OptionBar *m_functionBar = nullptr;
};
