#pragma once

// Answers modal dialogs in widget tests. Create one before the call that opens a dialog; while
// that dialog's own event loop runs, the answerer finds it (QApplication::activeModalWidget),
// records its texts and runs the given action on it (press a button, close it). Polls on a
// short timer and gives up after a bounded number of polls, so a test never hangs on a dialog
// that does not appear.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer : public QObject
{
public:
    using Action = std::function<void(QWidget *dialog)>;

    static constexpr int PollIntervalMs = 10;
    static constexpr int MaxPolls = 500; // 5 s at most

    // Answers up to `answers` modal dialogs with `action`.
    explicit ModalAnswerer(Action action, int answers = 1, QObject *parent = nullptr)
        : QObject(parent), m_action(std::move(action)), m_remaining(answers)
    {
        m_timer.setInterval(PollIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    // Presses the dialog's button whose text is `text` (exactly), or else closes the dialog.
    static Action pressButton(const QString &text)
    {
        return [text](QWidget *dialog) {
            const auto buttons = dialog->findChildren<QAbstractButton *>();
            for (QAbstractButton *button : buttons) {
                if (button->text() == text && button->isVisibleTo(dialog)) {
                    button->click();
                    return;
                }
            }
            dialog->close();
        };
    }

    static Action closeDialog()
    {
        return [](QWidget *dialog) { dialog->close(); };
    }

    // Accepts a QDialog (done(1)); closes anything else.
    static Action accept()
    {
        return [](QWidget *dialog) {
            if (auto *d = qobject_cast<QDialog *>(dialog)) {
                d->done(QDialog::Accepted);
            } else {
                dialog->close();
            }
        };
    }

    int answered() const { return m_answered; }
    // The texts of every label of each dialog answered, joined by "\n", in order.
    QStringList texts() const { return m_texts; }
    QStringList classNames() const { return m_classNames; }

private:
    void poll()
    {
        if (m_remaining <= 0 || ++m_polls > MaxPolls) {
            m_timer.stop();
            return;
        }
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        QStringList parts;
        const auto labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->text().isEmpty()) {
                parts.append(label->text());
            }
        }
        m_texts.append(parts.join(QLatin1Char('\n')));
        m_classNames.append(QString::fromLatin1(dialog->metaObject()->className()));
        ++m_answered;
        --m_remaining;
        m_action(dialog);
    }

    Action m_action;
    int m_remaining = 0;
    int m_polls = 0;
    int m_answered = 0;
    QStringList m_texts;
    QStringList m_classNames;
    QTimer m_timer;
};
