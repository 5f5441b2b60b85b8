#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The kinds of message a TipWidget shows. Each kind sets the icon, the title and every button,
// whatever the previous message showed.
enum TipKind : int {
    Error = 0,
    Success = 1,
    Warning = 2,
    Question = 3,
    QuestionNoConfirm = 4,
    Notice = 5,
    RestartChoice = 6,
    RestoreChoice = 7,
    // Unsaved edits: Save (exec() gives 1), Discard (2) or Cancel (0, also the close button).
    SaveChoice = 8,
};

// The one message dialog of the tool: a dark header with title and close button, an icon with
// the message (the dialog sized to it), and Confirm / Cancel buttons (and Discard between them for
// a SaveChoice). exec() returns 1 for Confirm, DiscardResult for Discard, 0 otherwise. The header
// is its only title bar (the window is frameless) and drags it.
class TipWidget : public QDialog
{
    Q_OBJECT

public:
    // The smallest size: a short message keeps the dialog's usual shape.
    static constexpr int DialogWidth = 300;
    static constexpr int DialogHeight = 150;
    // A longer message widens the dialog up to this (a line stays easy to read), then wraps, and
    // the dialog grows downwards; what no screen holds scrolls.
    static constexpr int MaxDialogWidth = 560;
    // Kept free between the dialog and the edges of the screen.
    static constexpr int ScreenMargin = 40;
    static constexpr int HeaderHeight = 40;
    static constexpr int IconSide = 40;
    static constexpr int CloseSide = 25;
    static constexpr int ButtonWidth = 100;
    static constexpr int ThreeButtonWidth = 84;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonIconSide = 20;
    static constexpr int RowMargin = 10;
    // What exec() returns for Discard.
    static constexpr int DiscardResult = 2;

    explicit TipWidget(QWidget *parent = nullptr);

    // Asks a question with Confirm and Cancel, centred on the parent's window; true for
    // Confirm.
    static bool ask(QWidget *parent, const QString &question);

    void setMessage(const QString &text, int kind);

    // Set by Confirm, cleared by Cancel and by the close button.
    bool isConfirmed() const { return m_confirmed; }

    // For callers and tests that look at the dialog's parts.
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    // The message scrolls in it when the screen cannot hold it.
    QScrollArea *messageArea() const { return m_messageArea; }
    QWidget *iconArea() const { return m_iconArea; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *discardButton() const { return m_discardButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    void onConfirm();
    void onCancel();
    void onDiscard();
    // Sizes the dialog to its message, within the screen it is shown on.
    void fitToMessage();

    QLabel *m_titleLabel = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_discardButton = nullptr;
    QVBoxLayout *m_outerLayout = nullptr;
    QHBoxLayout *m_bodyLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QLabel *m_messageLabel = nullptr;
    QScrollArea *m_messageArea = nullptr;
    QWidget *m_iconArea = nullptr;
    QWidget *m_headerBar = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_confirmed = false;
};
