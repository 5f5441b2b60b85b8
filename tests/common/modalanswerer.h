#pragma once

// Answers the modal dialogs of a widget or window test. Create one before the calls that open
// dialogs; while a dialog's own event loop runs, the answerer finds it
// (QApplication::activeModalWidget), records its message and answers it:
// - with one action for up to N dialogs (ModalAnswerer(action, N)): press a button by its text,
//   close, accept; it stops polling after a bounded time, so a test never hangs on a dialog that
//   does not appear;
// - or from a script of answers for every message box that comes up while it lives
//   (ModalAnswerer() and script()): Confirm, Cancel, Discard (the third answer of a question
//   about unsaved edits), or Close once the script is used up. The
//   busy and progress dialogs are left alone there: they close by themselves when the work ends.

#include "tipwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer : public QObject
{
public:
    using Action = std::function<void(QWidget *dialog)>;
    enum Answer { Close, Confirm, Cancel, Discard };

    static constexpr int PollIntervalMs = 5;
    static constexpr int MaxPolls = 1000; // 5 s at most, for the one-action answerer

    // Answers up to `answers` modal dialogs, of any kind, with `action`.
    explicit ModalAnswerer(Action action, int answers = 1, QObject *parent = nullptr)
        : QObject(parent), m_action(std::move(action)), m_remaining(answers)
    {
        start();
    }

    // Answers every message box (TipWidget, QMessageBox) from the script, for as long as it lives.
    ModalAnswerer() : QObject(nullptr), m_scripted(true) { start(); }

    void script(QList<Answer> answers) { m_script = std::move(answers); }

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
    // The message of each dialog answered, in order: a message box's text, or else the texts
    // of all the dialog's labels joined by "\n".
    QStringList texts() const { return m_texts; }
    QStringList classNames() const { return m_classNames; }
    void clear()
    {
        m_texts.clear();
        m_classNames.clear();
    }
    // Whether a message seen so far contains the given text.
    bool saw(const QString &text) const
    {
        for (const QString &t : m_texts) {
            if (t.contains(text))
                return true;
        }
        return false;
    }

private:
    void start()
    {
        m_timer.setInterval(PollIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    static QString messageOf(QWidget *dialog)
    {
        if (auto *tip = qobject_cast<TipWidget *>(dialog))
            return tip->messageLabel()->text();
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            return box->text();
        QStringList parts;
        const auto labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->text().isEmpty())
                parts.append(label->text());
        }
        return parts.join(QLatin1Char('\n'));
    }

    void poll()
    {
        if (!m_scripted && (m_remaining <= 0 || ++m_polls > MaxPolls)) {
            m_timer.stop();
            return;
        }
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible() || dialog == m_lastAnswered)
            return;
        auto *tip = qobject_cast<TipWidget *>(dialog);
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (m_scripted && tip == nullptr && box == nullptr)
            return;
        // A shared message box may be shown again at once for the next message: it counts as
        // new as soon as it has finished.
        m_lastAnswered = dialog;
        if (auto *asDialog = qobject_cast<QDialog *>(dialog)) {
            m_finished = QObject::connect(asDialog, &QDialog::finished, this, [this] {
                QObject::disconnect(m_finished);
                m_lastAnswered = nullptr;
            });
        }
        m_texts.append(messageOf(dialog));
        m_classNames.append(QString::fromLatin1(dialog->metaObject()->className()));
        ++m_answered;
        if (!m_scripted) {
            --m_remaining;
            m_action(dialog);
            return;
        }
        const Answer answer = m_script.isEmpty() ? Close : m_script.takeFirst();
        // Answer on the next turn of the dialog's own loop.
        QTimer::singleShot(0, dialog, [dialog, tip, answer] {
            if (tip == nullptr) {
                static_cast<QMessageBox *>(dialog)->done(QMessageBox::Ok);
            } else if (answer == Confirm) {
                tip->confirmButton()->click();
            } else if (answer == Cancel) {
                tip->cancelButton()->click();
            } else if (answer == Discard) {
                tip->discardButton()->click();
            } else {
                tip->closeButton()->click();
            }
        });
    }

    Action m_action;
    bool m_scripted = false;
    QList<Answer> m_script;
    int m_remaining = 0;
    int m_polls = 0;
    int m_answered = 0;
    QStringList m_texts;
    QStringList m_classNames;
    QPointer<QWidget> m_lastAnswered;
    QMetaObject::Connection m_finished;
    QTimer m_timer;
};
