#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QPushButton;

// The one look of the program's own dialogs (messages, the import preview): no frame of the
// window manager's, a dark header with the title and a close button that the dialog is dragged
// by, a thin border and green dialog buttons.
namespace DialogLook {

constexpr int HeaderHeight = 40;
constexpr int CloseSide = 25;
constexpr int Margin = 10;

// Colours of a push button (normal, hover, pressed), white bold 12-pixel text.
QString buttonStyle(const QString &normal, const QString &hover, const QString &pressed);
QString dialogButtonStyle();
QString closeButtonStyle();
// A button at least `minimumWidth` wide, wider when its text needs it.
void fitButton(QPushButton *button, int minimumWidth);
// Frameless, with the border and background; `dialog` gets an object name of its own if it
// has none, which the style names.
void frame(QDialog *dialog);
// A dialog button in the look, fitted to its text.
void styleButton(QPushButton *button, int minimumWidth);

} // namespace DialogLook

// The dark header of a dialog: its title, a close button (closes the dialog as Cancel would)
// and the place the dialog is moved from.
class DialogHeader : public QWidget
{
    Q_OBJECT

public:
    explicit DialogHeader(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
};
