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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_pageIndex = 0;
};
