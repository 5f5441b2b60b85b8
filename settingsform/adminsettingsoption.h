#pragma once

#include <QWidget>

// One page of the generated settings form. The form engine gives it its layout (a vertical box
// holding the grid "Layout0") and its page index.
class AdminSettingsOption : public QWidget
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_pageIndex = 0;
    bool m_styled = false;
};
