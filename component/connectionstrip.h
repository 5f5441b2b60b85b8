#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The thin strip at the foot of the window that says, on every page, which port the tool talks
// through, to which printer, and what the connection is doing. It only shows what it is given:
// the window decides the state and writes the texts.
class ConnectionStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 24;
    static constexpr int DotSide = 10;

    // The colour of the dot before the state: grey for no connection, amber while work runs,
    // green when connected and idle, blue for the configuration mode.
    enum Tone { Idle, Working, Good, Attention };

    explicit ConnectionStrip(QWidget *parent = nullptr);

    // The port kind ("USB", "Network", ...) and where it leads (an address, a device node);
    // `where` may be empty.
    void setPort(const QString &kind, const QString &where);
    // The connected printer's name; empty when there is none.
    void setPrinter(const QString &name);
    void setState(const QString &text, Tone tone);

    QString portText() const;
    QString printerText() const;
    QString stateText() const;
    Tone tone() const { return m_tone; }
    // The dot's colour for a tone.
    static QColor toneColour(Tone tone);

private:
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_dot = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_port = nullptr;
    QLabel *m_printer = nullptr;
    Tone m_tone = Idle;
};
