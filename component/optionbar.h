#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// The function bar of the home page: one large button per function, the icon above the caption.
// "Setting", "Upgrade" and "About" are shown from the start; "PrintTestPage", "lablePosition",
// "RFIDPosition" and "Test" appear when the connected printer names them in its "extraBtns";
// "Edit" and "Setup" stay hidden.
class OptionBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 200;
    static constexpr int ButtonWidth = 128;
    static constexpr int ButtonHeight = 128;
    static constexpr int IconSide = 64;

    // The names by which a printer asks for its extra buttons, in "extraBtns".
    enum ExtraButton { TestPageButton, PrinterTestButton, LabelTestButton, RfidTestButton };

    explicit OptionBar(QWidget *parent = nullptr);

    // "testPageBtn", "printerTestBtn", "labelTestBtn", "rfidTestBtn", in the order of ExtraButton.
    static QStringList extraButtonNames();

    // Shows the button a printer names in "extraBtns"; returns false (and changes nothing) for
    // any other name.
    bool showExtraButton(const QString &extraBtnsName);
    void showExtraButton(ExtraButton button);

    // The button with the given untranslated caption ("Setting", "Upgrade", ..., "Setup"), or
    // null.
    QToolButton *button(const QString &caption) const;
    // Every button, in the order of creation.
    QList<QToolButton *> buttons() const { return m_buttons; }

signals:
    void showSettings();
    void showAdminSettings();
    void showTestings();
    void showUpgradeFw();
    void showEdit();
    void showAbout();
    void printTest();
    void labelPositionSignal();
    void RFIDPositionSignal();

public slots:
    void onClickedSettings();
    void onClickedTesttings();
    void onClickedUpgradeFw();
    void onClickedEdit();
    void onClickedAdminSettings();
    void onClickedAbout();
    void onClickedPrintTest();
    void onClickedlabelPosition();
    void onClickedRFIDPosition();

private:
    QToolButton *createButton(const char *caption, const QString &toolTip, const QString &icon,
                              void (OptionBar::*slot)(), bool visible);

    QHBoxLayout *m_layout = nullptr;
    QList<QToolButton *> m_buttons;
    QToolButton *m_settingsButton = nullptr;
    QToolButton *m_upgradeButton = nullptr;
    QToolButton *m_printTestButton = nullptr;
    QToolButton *m_labelPositionButton = nullptr;
    QToolButton *m_rfidPositionButton = nullptr;
    QToolButton *m_testButton = nullptr;
    QToolButton *m_aboutButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_setupButton = nullptr;
};
