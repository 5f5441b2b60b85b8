#pragma once

#include <QLabel>

// Caption and default-value cell of a form row; a left click announces the item's tip.
class AdoptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AdoptionLabel(QWidget *parent = nullptr);
    explicit AdoptionLabel(const QString &text, QWidget *parent = nullptr);

    QString annotation() const { return m_annotation; }

signals:
    void ClickedLabel(const QString &tools);
    void showLabelComment(const QString &text);

public slots:
    void onclickedLabel(const QString &anno);
    void toolsLabel(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_annotation;
};
