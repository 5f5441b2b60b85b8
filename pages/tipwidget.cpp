#include "tipwidget.h"

#include "dialoglook.h"
#include "dialogresources.h"
#include "placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

using DialogLook::dialogButtonStyle;
using DialogLook::fitButton;

struct KindLook
{
    const char *icon;
    const char *title;
};

// Icon and title per TipKind, in the order of the enum.
// The title says what kind of message it is, so that an error is not read as a mere hint.
constexpr KindLook kKindLooks[] = {
    {":/images/msg_error.png", QT_TRANSLATE_NOOP("TipWidget", "Error")},
    {":/images/msg_success.png", QT_TRANSLATE_NOOP("TipWidget", "Done")},
    {":/images/msg_error.png", QT_TRANSLATE_NOOP("TipWidget", "Warning")},
    {":/images/msg_question.png", QT_TRANSLATE_NOOP("TipWidget", "Question")},
    {":/images/msg_question.png", QT_TRANSLATE_NOOP("TipWidget", "Question")},
    {":/images/msg_success.png", QT_TRANSLATE_NOOP("TipWidget", "Notice")},
    {":/images/msg_success.png", QT_TRANSLATE_NOOP("TipWidget", "Done")},
    {":/images/msg_question.png", QT_TRANSLATE_NOOP("TipWidget", "Question")},
    {":/images/msg_question.png", QT_TRANSLATE_NOOP("TipWidget", "Unsaved changes")},
};

struct Buttons
{
    bool confirm;
    bool cancel;
    bool close;
    bool icons;
    bool discard;
};

// The buttons per TipKind, in the order of the enum. A notice is closed only by Confirm; the
// two choices name their actions in words, without icons.
// The three-way question about unsaved edits names its answers in words too.
constexpr Buttons kKindButtons[] = {
    {true, false, true, true, false},  // Error
    {true, false, true, true, false},  // Success
    {true, false, true, true, false},  // Warning
    {true, true, true, true, false},   // Question
    {false, true, true, true, false},  // QuestionNoConfirm
    {true, false, false, true, false}, // Notice
    {true, true, false, false, false}, // RestartChoice
    {true, true, true, false, false},  // RestoreChoice
    {true, true, true, false, true},   // SaveChoice
};
static_assert(sizeof(kKindButtons) / sizeof(kKindButtons[0]) ==
                  sizeof(kKindLooks) / sizeof(kKindLooks[0]),
              "one row of buttons per kind of message");

} // namespace

TipWidget::TipWidget(QWidget *parent) : QDialog(parent)
{
    initDialogResources();
    DialogLook::frame(this);
    setWindowTitle(tr("Rureruvud"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(DialogWidth, DialogHeight);

    auto *header = new DialogHeader(this);
    m_headerBar = header;
    m_titleLabel = header->titleLabel();
    m_titleLabel->setText(QStringLiteral("<b>Tip</b>"));
    m_closeButton = header->closeButton();

    m_iconArea = new QWidget(this);
    m_iconArea->setFixedSize(IconSide, IconSide);
    m_iconArea->setAttribute(Qt::WA_StyledBackground, true);
    m_messageLabel = new QLabel;
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The operator may copy a reason or a list of settings out of the message.
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageArea = new QScrollArea(this);
    m_messageArea->setWidget(m_messageLabel);
    m_messageArea->setWidgetResizable(true);
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_messageArea->viewport()->setAutoFillBackground(false);
    m_messageLabel->setAutoFillBackground(false);

    m_bodyLayout = new QHBoxLayout;
    m_bodyLayout->setContentsMargins(RowMargin, RowMargin, RowMargin, RowMargin);
    m_bodyLayout->addWidget(m_iconArea, 0, Qt::AlignTop);
    m_bodyLayout->addWidget(m_messageArea, 1);

    m_confirmButton = new QPushButton(tr("Confirm(0)"), this);
    m_confirmButton->setFixedSize(ButtonWidth, ButtonHeight);
    m_confirmButton->setIcon(QIcon(QStringLiteral(":/images/btn_ok.png")));
    m_confirmButton->setIconSize(QSize(ButtonIconSide, ButtonIconSide));
    m_cancelButton = new QPushButton(tr("Cancel(C)"), this);
    m_cancelButton->setFixedSize(ButtonWidth, ButtonHeight);
    m_cancelButton->setIcon(QIcon(QStringLiteral(":/images/btn_close.png")));
    m_cancelButton->setIconSize(QSize(ButtonIconSide, ButtonIconSide));

    m_discardButton = new QPushButton(tr("Discard"), this);
    m_discardButton->setFixedSize(ButtonWidth, ButtonHeight);
    m_discardButton->hide();

    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setContentsMargins(RowMargin, RowMargin, RowMargin, RowMargin);
    m_buttonLayout->addStretch(1);
    m_buttonLayout->addWidget(m_confirmButton);
    m_buttonLayout->addWidget(m_discardButton);
    m_buttonLayout->addWidget(m_cancelButton);
    m_buttonLayout->addStretch(1);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->addWidget(m_headerBar);
    m_outerLayout->addLayout(m_bodyLayout, 1);
    m_outerLayout->addLayout(m_buttonLayout);

    connect(m_confirmButton, &QPushButton::clicked, this, &TipWidget::onConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &TipWidget::onCancel);
    connect(m_discardButton, &QPushButton::clicked, this, &TipWidget::onDiscard);
    connect(m_closeButton, &QPushButton::clicked, this, &TipWidget::onCancel);
}

bool TipWidget::ask(QWidget *parent, const QString &question)
{
    TipWidget tip(parent);
    tip.setMessage(question, Question);
    Placement::centreOn(&tip, parent);
    return tip.exec() == 1;
}

void TipWidget::setMessage(const QString &text, int kind)
{
    m_confirmButton->setText(tr("Confirm(0)"));
    m_cancelButton->setText(tr("Cancel(C)"));
    m_confirmButton->setStyleSheet(dialogButtonStyle());
    m_cancelButton->setStyleSheet(dialogButtonStyle());
    m_discardButton->setStyleSheet(dialogButtonStyle());

    // A kind outside the table changes only the text: the dialog keeps the look of the
    // previous message.
    if (kind >= Error && kind <= SaveChoice) {
        const KindLook &look = kKindLooks[kind];
        m_iconArea->setStyleSheet(
            QStringLiteral("border-image: url(%1);").arg(QLatin1String(look.icon)));
        m_titleLabel->setText(tr(look.title));
        // Every kind sets every button, so a message never inherits a button the previous one
        // hid (a destructive question without Cancel) or showed.
        const Buttons &buttons = kKindButtons[kind];
        m_confirmButton->setVisible(buttons.confirm);
        m_cancelButton->setVisible(buttons.cancel);
        m_closeButton->setVisible(buttons.close);
        m_discardButton->setVisible(buttons.discard);
        const int iconSide = buttons.icons ? ButtonIconSide : 0;
        m_confirmButton->setIconSize(QSize(iconSide, iconSide));
        m_cancelButton->setIconSize(QSize(iconSide, iconSide));
        if (kind == RestartChoice) {
            m_confirmButton->setText(tr("Restart the printer"));
            m_cancelButton->setText(tr("Continue setting"));
        } else if (kind == RestoreChoice) {
            m_confirmButton->setText(tr("Restore and restart"));
            m_cancelButton->setText(tr("Cancel"));
        } else if (kind == SaveChoice) {
            m_confirmButton->setText(tr("Save"));
            m_cancelButton->setText(tr("Cancel"));
        }
    }
    // Three buttons share the row of the fixed-width dialog: each starts narrower.
    const int least = m_discardButton->isVisibleTo(this) ? ThreeButtonWidth : ButtonWidth;
    fitButton(m_confirmButton, least);
    fitButton(m_cancelButton, least);
    fitButton(m_discardButton, least);
    // Enter answers with the harmless choice: after a save it keeps the operator setting rather
    // than restarting the printer, and a reset is never confirmed by a key pressed in passing.
    QPushButton *preferred =
        kind == RestartChoice || kind == RestoreChoice ? m_cancelButton : m_confirmButton;
    if (preferred->isHidden())
        preferred = preferred == m_cancelButton ? m_confirmButton : m_cancelButton;
    for (QPushButton *button : {m_confirmButton, m_cancelButton, m_discardButton}) {
        button->setAutoDefault(false);
        button->setDefault(button == preferred && !button->isHidden());
    }
    if (!preferred->isHidden())
        preferred->setFocus();
    m_messageLabel->setText(text);
    // A screen reader reads the message where the keys can scroll it.
    m_messageArea->setAccessibleName(m_titleLabel->text());
    m_messageArea->setAccessibleDescription(text);
    fitToMessage();
}

void TipWidget::fitToMessage()
{
    // The screen the dialog will be shown on: its parent's, else the primary one.
    const QWidget *anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen *screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available =
        screen != nullptr ? screen->availableGeometry() : QRect(0, 0, MaxDialogWidth, 768);
    const int maxWidth =
        qMax(DialogWidth, qMin(MaxDialogWidth, available.width() - 2 * ScreenMargin));
    const int maxHeight = qMax(DialogHeight, available.height() - 2 * ScreenMargin);

    // What surrounds the message: the margins, the icon, the scroll bar's room.
    const int scrollBar = m_messageArea->verticalScrollBar()->sizeHint().width();
    const int around = 2 * RowMargin + IconSide + m_bodyLayout->spacing() + scrollBar;
    // The widest line decides the width (a long reason is not broken when the screen has room).
    const QFontMetrics metrics(m_messageLabel->font());
    int widest = 0;
    const QString plain =
        Qt::mightBeRichText(m_messageLabel->text())
            ? QTextDocumentFragment::fromHtml(m_messageLabel->text()).toPlainText()
            : m_messageLabel->text();
    for (const QString &line : plain.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int width = qBound(DialogWidth, widest + around + 2, maxWidth);
    // The buttons' row needs its own width too.
    const int buttons = m_buttonLayout->sizeHint().width();
    const int dialogWidth = qBound(DialogWidth, qMax(width, buttons), qMax(maxWidth, buttons));

    const int labelWidth = dialogWidth - around;
    const int textHeight = m_messageLabel->heightForWidth(labelWidth);
    // The header, the body's margins, the buttons' row and the spacing between the three.
    const int spacing = qMax(0, m_outerLayout->spacing());
    const int chrome = HeaderHeight + 2 * RowMargin + m_buttonLayout->sizeHint().height() +
                       2 * spacing + 2 * m_messageArea->frameWidth();
    const int height = qBound(DialogHeight, textHeight + chrome + 4, maxHeight);
    // A dialog already placed (centred on the window) keeps its centre as it grows; one never
    // placed is centred by Qt when shown.
    const bool placed = testAttribute(Qt::WA_Moved);
    const QPoint centre = geometry().center();
    setFixedSize(dialogWidth, height);
    if (placed)
        move(centre - QPoint(dialogWidth / 2, height / 2));
}

void TipWidget::onConfirm()
{
    m_confirmed = true;
    done(1);
    close();
}

void TipWidget::onDiscard()
{
    m_confirmed = false;
    done(DiscardResult);
    close();
}

void TipWidget::onCancel()
{
    m_confirmed = false;
    close();
}
