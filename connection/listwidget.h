#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The "Device Select" dialog: one printer name per row, "Confirm" and "Cancel". It ends with the
// chosen row as its result (through QDialog::finished(int)): "Confirm" gives the current row,
// or -1 when no row is selected; "Cancel", Esc and closing the dialog give -1. It is frameless;
// pressing the mouse anywhere on it drags it as if by a title bar. The window shows it when a
// connect finds several USB printers and connects again with the chosen row.
class ListWidget : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ListWidth = 240;
    static constexpr int ListHeight = 150;
    static constexpr int ButtonWidth = 115;
    static constexpr int ButtonHeight = 23;
    // The result meaning "no printer chosen".
    static constexpr int NoChoice = -1;

    explicit ListWidget(QWidget *parent = nullptr);

    // Replaces the rows with the given names, in the given order.
    void setDeviceNames(const QStringList &names);
    // The row a finished(int) code names, or NoChoice when it names none of the rows.
    int chosenIndex(int finishedCode) const;
    QStringList deviceNames() const;

    QListWidget *list() const { return m_list; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    // Esc and the window's close end the dialog with -1, never with QDialog::Rejected (0),
    // which would read as the first printer.
    void reject() override;

protected:
    // Without a window frame the dialog draws its own edge.
    void paintEvent(QPaintEvent *event) override;

private:
    void onConfirm();

    QLabel *m_titleLabel = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
