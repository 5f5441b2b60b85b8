#pragma once

#include "controlhost.h"

#include <QWidget>

// One page of the generated settings form. The form engine gives it its layout (a vertical box
// holding the grid "Layout0") and its page index. Its cells tell it what the operator does
// (ControlHost), and it passes that on with one signal each for all of them.
class AdminSettingsOption : public QWidget, public ControlHost
{
    Q_OBJECT

public:
    explicit AdminSettingsOption(QWidget *parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }

    // Sets the controls' own looks (style sheets of the changed, read-only and attention looks
    // are recorded but not yet set while the form is generated: only one page is seen at a
    // time). Runs when the page is first shown; calling it again does nothing. The normal look
    // needs no sheet (FormStyle), and the page has none.
    void ensureStyled();
    bool isStyled() const { return m_styled; }

    void controlEdited(QWidget *control) override;
    void announce(const QString &annotation) override;

signals:
    // The operator changed the value a control of this page shows.
    void edited(QWidget *control);
    // A cell of this page was clicked: its tip.
    void annotated(const QString &annotation);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_pageIndex = 0;
    bool m_styled = false;
};
