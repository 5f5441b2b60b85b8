#pragma once

#include "portsettings.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class QWidget;
class SlidingPage;

// One sub-page of the connection panel: it builds its controls on the panel, shows the stored
// settings of its port kind, and on Confirm checks them, stores them through the settings
// store and announces them. The panel keeps the port-kind choice and slides the pages in and
// out.
//
// The pages' texts keep the panel's translation context ("ConnectConfig"), so each page names
// it in its translate() calls: the texts and their translations are the panel's as before.
class PortPage : public QObject
{
    Q_OBJECT

public:
    // Where the sub-pages lie on the panel, below its port choice, and how high each is.
    static constexpr int PageX = 10;
    static constexpr int PageY = 100;
    static constexpr int PageWidth = 280;
    static constexpr int PageHeight = 250;
    static constexpr int UsbPageHeight = 40;
    // The serial page holds six choices, a note and three buttons: taller than the others.
    static constexpr int SerialPageHeight = 300;

    PortPage(PortSettings *store, QWidget *panel);

    // Shows the stored settings of the page's kind (nothing is announced).
    virtual void load(const PortSettings::Choice &choice) = 0;
    // Announces the settings shown: the kind was chosen or loaded.
    virtual void announce() = 0;
    // Checks the settings shown, stores and announces them; refused() says what is wrong.
    virtual void confirm() = 0;

    bool isOpen() const;

public slots:
    void open();
    void close();

signals:
    // The settings were stored and announced.
    void confirmed();
    // What the operator must correct (type 0: a warning), nothing stored.
    void refused(int type, const QString &message);

protected:
    // The page's widget slides in at openRect of the panel.
    void setPage(QWidget *page, const QRect &openRect);
    PortSettings *store() const { return m_store; }
    QWidget *panel() const { return m_panel; }

    static QPushButton *makeButton(const QString &text, QWidget *parent, int width = 80);
    static QComboBox *makeCombo(const QStringList &items, QWidget *parent);
    // A choice whose shown name is translated: the item data holds the value it stands for, so
    // that what is sent never depends on the language shown.
    static QComboBox *makeCodedCombo(const QStringList &names, const QList<int> &codes,
                                     QWidget *parent);
    // The rectangle of a page of the given height below the port choice.
    static QRect pageRect(int height);

    static constexpr int RowHeight = 26;
    static constexpr int ButtonHeight = 26;
    static const char *const TextColour;

private:
    PortSettings *m_store = nullptr;
    QWidget *m_panel = nullptr;
    SlidingPage *m_slide = nullptr;
};
