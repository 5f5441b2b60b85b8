#pragma once

// Answers the window's message boxes during an end-to-end test: every modal TipWidget or
// QMessageBox that comes up is recorded (its texts) and answered with the next scripted answer,
// or closed when the script is used up. The busy dialog and the progress dialog are left alone:
// they close by themselves when the work ends.

#include "tipwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class DialogPilot : public QObject
{
public:
    enum Answer { Close, Confirm, Cancel };
    static constexpr int PollIntervalMs = 5;

    DialogPilot()
    {
        m_timer.setInterval(PollIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    void script(QList<Answer> answers) { m_script = std::move(answers); }
    QStringList texts() const { return m_texts; }
    void clear() { m_texts.clear(); }
    // The message texts seen so far that contain the given text.
    bool saw(const QString &text) const
    {
        for (const QString &t : m_texts) {
            if (t.contains(text))
                return true;
        }
        return false;
    }

private:
    void poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog == m_lastAnswered)
            return;
        auto *tip = qobject_cast<TipWidget *>(dialog);
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!tip && !box)
            return;
        m_lastAnswered = dialog;
        // A shared message box may be shown again at once for the next message: it counts as
        // new as soon as it has finished.
        auto *asDialog = static_cast<QDialog *>(dialog);
        m_finishedConnection = QObject::connect(asDialog, &QDialog::finished, this, [this] {
            QObject::disconnect(m_finishedConnection);
            m_lastAnswered = nullptr;
        });
        const Answer answer = m_script.isEmpty() ? Close : m_script.takeFirst();
        if (tip) {
            m_texts.append(tip->messageLabel()->text());
            // Answer on the next turn of the dialog's own loop.
            QTimer::singleShot(0, tip, [tip, answer] {
                if (answer == Confirm)
                    tip->confirmButton()->click();
                else if (answer == Cancel)
                    tip->cancelButton()->click();
                else
                    tip->closeButton()->click();
            });
        } else {
            m_texts.append(box->text());
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        }
    }

    QTimer m_timer;
    QList<Answer> m_script;
    QStringList m_texts;
    QPointer<QWidget> m_lastAnswered;
    QMetaObject::Connection m_finishedConnection;
};
