#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The 30-pixel title bar of the frameless main window: the program's icon and name on the left,
// then "Back to Home.", minimise, maximise/restore and close on the right. It only emits
// signals; the main window moves, resizes and closes itself.
class WindowHandler : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 30;
    static constexpr int ButtonSide = 25;
    static constexpr int IconSide = 15;
    static constexpr int BackWidth = 50;
    static constexpr int BackHeight = 25;

    explicit WindowHandler(QWidget *parent = nullptr);

    // "Back to Home." and the size button start hidden; the main window shows them on the
    // settings, firmware and about pages.
    void setBackButtonVisible(bool visible);
    void setSizeButtonVisible(bool visible);
    // Set while the home page is shown: a double click on the bar then does nothing.
    void setHomeFlag(bool home);
    bool homeFlag() const { return m_home; }

    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *minimizeButton() const { return m_minimizeButton; }
    QPushButton *sizeButton() const { return m_sizeButton; }
    QPushButton *backButton() const { return m_backButton; }

signals:
    void closeWindow();
    void minimizeWindow();
    void maximizeWindow();
    void normalWindow();
    void backToHome();
    void doubleClickMax();
    void doubleClickNormal();
    void pressClickNormal();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSizeClicked();
    // Names the size button for what a press does: maximise, or restore a maximised window.
    void nameSizeButton();
    QPushButton *makeButton(const QString &icon, const QString &normal, const QString &hover,
                            const QString &pressed);

    QPushButton *m_closeButton = nullptr;
    QPushButton *m_minimizeButton = nullptr;
    QPushButton *m_sizeButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QHBoxLayout *m_layout = nullptr;
    bool m_home = true;
    QPointer<QWidget> m_watchedWindow;
};
