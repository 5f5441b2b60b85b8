/*
 * Builds the frameless Device Select dialog and ends it with a row number as its result code, so
 * finished(int) carries the choice. Confirm, Enter through the default button and a double-click
 * all go through onConfirm(); Cancel, Esc and close go through reject(). chosenIndex() turns a
 * finished code back into a row, checked against the rows shown now.
 */
#include "listwidget.h"

#include "framelessdrag.h"
#include "stylesheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int Margin = 12;
const QString PanelColour = QStringLiteral("#f0f0f0");
const QString EdgeColour = QStringLiteral("#34495E");

} // namespace

ListWidget::ListWidget(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    new FramelessDrag(this); // dragged from anywhere no child takes the press
    setObjectName(QStringLiteral("ListWidget"));
    setStyleSheet(QStringLiteral("QDialog#ListWidget{background-color: %1;}").arg(PanelColour));

    m_titleLabel = new QLabel(tr("Device Select"), this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(
        StyleSheet::label(15, QStringLiteral("bold"), QStringLiteral("#34495E")));

    m_list = new QListWidget(this);
    m_list->setFixedSize(ListWidth, ListHeight);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    const QString buttonStyle = StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E"));
    m_confirmButton = new QPushButton(tr("Confirm"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    for (QPushButton *button : {m_confirmButton, m_cancelButton}) {
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setStyleSheet(buttonStyle);
    }
    // Enter in the dialog presses Confirm.
    m_confirmButton->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_list, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The dialog takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_confirmButton, &QPushButton::clicked, this, &ListWidget::onConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &ListWidget::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ListWidget::onConfirm);
}

void ListWidget::setDeviceNames(const QStringList &names)
{
    m_list->clear();
    m_list->addItems(names);
}

int ListWidget::chosenIndex(int finishedCode) const
{
    // With three rows, code 2 gives row 2, while 3 or -1 give NoChoice.
    return finishedCode >= 0 && finishedCode < m_list->count() ? finishedCode : NoChoice;
}

QStringList ListWidget::deviceNames() const
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row)
        names.append(m_list->item(row)->text());
    return names;
}

void ListWidget::onConfirm()
{
    // currentRow() is -1 when nothing is selected.
    const int row = m_list->currentItem() && m_list->currentItem()->isSelected()
                        ? m_list->currentRow()
                        : NoChoice;
    // A current row that is no longer selected also gives NoChoice; row 0 ends the dialog with 0,
    // the same code as QDialog::Rejected, which is why reject() is overridden.
    done(row);
}

void ListWidget::reject()
{
    done(NoChoice);
}

void ListWidget::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(EdgeColour));
    // Shrunk by one pixel at the right and bottom, since a one-pixel pen draws a rectangle's
    // outline that far past it; without that those two edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
