#include "adminsettingswidget.h"

#include "adminsettingsoption.h"
#include "dialoglook.h"
#include "settingsformresources.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace {

const char *const ActionNormal = "#049372";
const char *const ActionHover = "#36D7B7";
const char *const ActionPressed = "#1BBC98";

// The action buttons look like the dialogs' buttons.
using DialogLook::buttonStyle;

// Header captions are flat bold buttons in their colour, not filled ones.
QString captionStyle(const QString &normal, const QString &hover, const QString &pressed)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;color:%1;"
                          "font-size:12px;font-weight:bold;text-align:left;}"
                          "QPushButton:hover{color:%2;}QPushButton:pressed{color:%3;}")
        .arg(normal, hover, pressed);
}

const QString kListStyle = QStringLiteral(
    "QListWidget{border:1px solid #D8D8D8;border-radius:3px;outline:0px;font-size:13px;"
    "color:#232524;background:white;}"
    // The dotted focus rectangle is off (outline:0px): the frame shows where the keys go.
    "QListWidget:focus{border:2px solid #5c97bf;}"
    "QListWidget::item{height:26px;padding-left:6px;}"
    "QListWidget::item:hover{background:#ecf0f1;}"
    "QListWidget::item:selected{background:#34495E;color:white;}");

// The page area's scroll bar. The frame and the white ground of the area, and this widget's own
// border and ground, are drawn without a style sheet: a sheet on an ancestor of the form's
// pages would reach every control of the page shown (see FormStyle).
const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical{width:10px;background:#f0f0f0;margin:0px;}"
    "QScrollBar::handle:vertical{background:#b8b8bc;border-radius:4px;min-height:20px;}"
    "QScrollBar::handle:vertical:hover{background:#575757;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}");

} // namespace

AdminSettingsWidget::AdminSettingsWidget(QWidget *parent) : QWidget(parent)
{
    initSettingsFormResources();
    setObjectName(QStringLiteral("AdminSettingsWidget"));

    m_pageArea = new QScrollArea(this);
    m_pageArea->setAlignment(Qt::AlignHCenter);
    m_pageArea->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pageArea->setLineWidth(1);
    QPalette ground = m_pageArea->palette();
    ground.setColor(QPalette::WindowText, Qt::black); // the frame line
    ground.setColor(QPalette::Window, Qt::white);
    ground.setColor(QPalette::Base, Qt::white);
    m_pageArea->setPalette(ground);
    m_pageArea->viewport()->setAutoFillBackground(true);
    m_pageArea->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
    m_pageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page takes the area's width, so that its columns follow the window; only a window
    // narrower than the form's least width scrolls sideways.
    m_pageArea->setWidgetResizable(true);
    // A container: the keys go to the form's controls, which the area scrolls into view.
    m_pageArea->setFocusPolicy(Qt::NoFocus);

    m_leftColumn = new QWidget(this);
    m_leftColumn->setFixedWidth(LeftColumnWidth);
    m_leftLayout = new QVBoxLayout(m_leftColumn);
    m_leftLayout->setAlignment(Qt::AlignTop);
    m_leftLayout->setContentsMargins(4, 4, 4, 4);

    m_modelRow = makeHeaderRow(m_modelCaption, m_modelValue, tr("Model"), QStringLiteral("#5c97bf"),
                               QStringLiteral("#67809F"), QStringLiteral("#34495E"));
    m_firmwareRow =
        makeHeaderRow(m_firmwareCaption, m_firmwareValue, tr("FW"), QStringLiteral("#fdb165"),
                      QStringLiteral("#f7c592"), QStringLiteral("#fdb165"));
    m_portRow = makeHeaderRow(m_portCaption, m_portValue, tr("Port"), QStringLiteral("#5c97bf"),
                              QStringLiteral("#a0e8fd"), QStringLiteral("#72ddfc"));
    m_leftLayout->addLayout(m_modelRow);
    m_leftLayout->addLayout(m_firmwareRow);
    m_leftLayout->addLayout(m_portRow);

    m_sectionsCaption = new QLabel(tr("Sections"), m_leftColumn);
    m_sectionsCaption->setStyleSheet(
        QStringLiteral("QLabel{border:none;color:#34495E;font-size:18px;font-weight:normal;}"));
    m_leftLayout->addWidget(m_sectionsCaption);

    m_search = new QLineEdit(m_leftColumn);
    m_search->setPlaceholderText(tr("Find a setting"));
    m_search->setAccessibleName(tr("Find a setting"));
    m_search->setClearButtonEnabled(true);
    m_leftLayout->addWidget(m_search);
    connect(m_search, &QLineEdit::textEdited, this, [this] { searchCompleter(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findSetting(m_search->text()); });

    m_sectionList = new QListWidget(m_leftColumn);
    m_sectionList->setAccessibleName(tr("Sections"));
    m_sectionList->setStyleSheet(kListStyle);
    m_leftLayout->addWidget(m_sectionList);

    const QString normal = QLatin1String(ActionNormal);
    const QString hover = QLatin1String(ActionHover);
    const QString pressed = QLatin1String(ActionPressed);
    m_printTestButton = makeButton(tr("Print Test"), normal, hover, pressed);
    m_labelPositionButton = makeButton(tr("Label positioning"), normal, hover, pressed);
    m_rfidLabelPositionButton = makeButton(tr("RFID Label positioning"), normal, hover, pressed);
    m_printTestButton->hide();
    m_labelPositionButton->hide();
    m_rfidLabelPositionButton->hide();
    m_saveButton = makeButton(tr("Save"), normal, hover, pressed);
    m_resetButton = makeButton(tr("Reset"), normal, hover, pressed);
    m_readButton = makeButton(tr("Read Settings"), normal, hover, pressed);
    m_importButton = makeButton(tr("Import"), normal, hover, pressed);
    m_exportButton = makeButton(tr("Export"), normal, hover, pressed);
    // The usual keys of a document window; a button's shortcut works only while the settings
    // page is shown. The tool tip names the key.
    const struct
    {
        QPushButton *button;
        QKeySequence keys;
    } shortcuts[] = {
        {m_saveButton, QKeySequence::Save},
        {m_readButton, QKeySequence::Refresh},
        {m_importButton, QKeySequence::Open},
        {m_exportButton, QKeySequence(Qt::CTRL | Qt::Key_E)},
    };
    for (const auto &shortcut : shortcuts) {
        shortcut.button->setShortcut(shortcut.keys);
        shortcut.button->setToolTip(shortcut.keys.toString(QKeySequence::NativeText));
    }
    // A text field claims some of these keys for itself (on X11 Ctrl+E moves to the end of the
    // line): the page's keys must work from any of its fields, so their claim is refused.
    qApp->installEventFilter(this);

    m_annotationGroup = new QGroupBox(tr("Annotations"), this);
    m_annotationGroup->setFixedWidth(annotationWidthFor(width()));
    m_annotationGroup->setStyleSheet(
        QStringLiteral("QGroupBox{border:1px solid #D8D8D8;border-radius:3px;margin-top:24px;}"
                       "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top center;"
                       "padding:0 3px;font-size:18px;font-weight:bold;color:#34495E;}"));
    m_annotationLayout = new QVBoxLayout(m_annotationGroup);
    m_annotationLayout->setAlignment(Qt::AlignTop);
    m_annotationBox = new QTextEdit(m_annotationGroup);
    m_annotationBox->setReadOnly(true);
    m_annotationBox->setFocusPolicy(Qt::ClickFocus);
    m_annotationBox->setStyleSheet(
        QStringLiteral("QTextEdit{border:none;color:#232524;font-size:13px;font-weight:normal;}"));
    m_annotationLayout->addWidget(m_annotationBox);
    setAnnotation(QString());

    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->addWidget(m_leftColumn);
    m_onlyChanged = new QCheckBox(tr("Only changed from default"), this);
    connect(m_onlyChanged, &QCheckBox::toggled, this, [this](bool on) {
        if (engine() != nullptr)
            engine()->setOnlyChangedFromDefault(on);
    });
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_onlyChanged);
    middle->addWidget(m_pageArea, 1);
    m_mainLayout->addLayout(middle, 1);
    m_mainLayout->addWidget(m_annotationGroup);

    // The keyboard goes down the left column, then to the filter and the form.
    const QList<QWidget *> chain{m_search,
                                 m_sectionList,
                                 m_printTestButton,
                                 m_labelPositionButton,
                                 m_rfidLabelPositionButton,
                                 m_saveButton,
                                 m_resetButton,
                                 m_readButton,
                                 m_importButton,
                                 m_exportButton,
                                 m_onlyChanged};
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));

    connect(m_sectionList, &QListWidget::currentItemChanged, this,
            &AdminSettingsWidget::changePage);
    // A screen reader chooses a section by selecting its row (the row's toggle action), which
    // leaves the current row where it was: the chosen row becomes the current one, and its page
    // is shown as for a click.
    connect(m_sectionList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = m_sectionList->selectedItems();
        if (chosen.size() == 1 && chosen.first() != m_sectionList->currentItem())
            m_sectionList->setCurrentItem(chosen.first());
    });
    connect(this, &AdminSettingsWidget::sig_TopReached, this, &AdminSettingsWidget::previousPage);
    connect(this, &AdminSettingsWidget::sig_BottomReached, this, &AdminSettingsWidget::nextPage);
    connect(m_printTestButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitPrintTest);
    connect(m_labelPositionButton, &QPushButton::clicked, this,
            &AdminSettingsWidget::emitLabelPosition);
    connect(m_rfidLabelPositionButton, &QPushButton::clicked, this,
            &AdminSettingsWidget::emitRfidLabelPosition);
    connect(m_saveButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitSave);
    connect(m_resetButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitReset);
    connect(m_readButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitRefresh);
    connect(m_importButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitImport);
    connect(m_exportButton, &QPushButton::clicked, this, &AdminSettingsWidget::emitExport);
}

QPushButton *AdminSettingsWidget::makeButton(const QString &text, const QString &normal,
                                             const QString &hover, const QString &pressed)
{
    auto *button = new QPushButton(text, m_leftColumn);
    button->setFixedHeight(ButtonHeight);
    // Focused by the keyboard only, so that the focus frame marks where Tab has gone.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(buttonStyle(normal, hover, pressed));
    button->setCursor(Qt::PointingHandCursor);
    m_leftLayout->addWidget(button);
    return button;
}

QHBoxLayout *AdminSettingsWidget::makeHeaderRow(QPushButton *&caption, QLabel *&value,
                                                const QString &text, const QString &normal,
                                                const QString &hover, const QString &pressed)
{
    caption = new QPushButton(text, m_leftColumn);
    caption->setFlat(true);
    caption->setFocusPolicy(Qt::NoFocus); // a caption, not an action
    caption->setFixedWidth(50);
    caption->setStyleSheet(captionStyle(normal, hover, pressed));
    value = new QLabel(m_leftColumn);
    value->setStyleSheet(QStringLiteral("QLabel{border:none;color:#232524;font-size:12px;}"));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(caption);
    row->addWidget(value, 1);
    return row;
}

AdminSettingsWidget::~AdminSettingsWidget()
{
    for (const QPointer<AdminSettingsOption> &page : qAsConst(m_pages)) {
        if (!page)
            continue;
        // The pages outlive this part of the widget: QWidget's destructor hides them first, and
        // a control losing its focus then tells its page, which would call a slot of a widget
        // that is no longer one.
        disconnect(page.data(), nullptr, this, nullptr);
        if (page->parent() == nullptr)
            delete page.data();
    }
}

void AdminSettingsWidget::setSectionList(const QStringList &titles)
{
    // An empty list empties the sections too: a read that gave no pages must not leave the
    // earlier printer's sections on screen, as if they could still be saved or exported.
    // Rebuilding the rows moves the current item; no page may be swapped in meanwhile.
    const QSignalBlocker blocker(m_sectionList);
    m_sectionList->clear();
    m_sectionList->addItems(titles);
    m_titles = titles;
}

void AdminSettingsWidget::setPages(QList<AdminSettingsOption *> *pages)
{
    QList<QPointer<AdminSettingsOption>> old = m_pages;
    m_pages.clear();
    if (pages != nullptr) {
        for (AdminSettingsOption *page : *pages) {
            m_pages.append(page);
        }
    }
    // The pages of the earlier form are no longer the engine's: nothing reads them again.
    QWidget *shown = m_pageArea->widget();
    for (const QPointer<AdminSettingsOption> &page : old) {
        if (page && !pages->contains(page.data())) {
            if (page == shown) {
                m_pageArea->takeWidget();
                shown = nullptr;
            }
            page->hide();
            page->deleteLater();
        }
    }
    setFormAvailable(!m_pages.isEmpty());
    if (m_pages.isEmpty()) {
        setAnnotation(QString());
        return;
    }
    {
        const QSignalBlocker blocker(m_sectionList);
        m_sectionList->setCurrentRow(0);
    }
    changePage(m_sectionList->currentItem(), nullptr);
    connectComments();
    // A new form starts unfiltered (the engine forgot the filter with the old form), and its
    // search entries are made again on first use.
    {
        const QSignalBlocker blocker(m_onlyChanged);
        m_onlyChanged->setChecked(false);
    }
    m_found.clear();
    m_entries.clear();
    if (m_completer != nullptr)
        m_completer->setModel(new QStandardItemModel(m_completer));
    for (const QPointer<AdminSettingsOption> &page : qAsConst(m_pages)) {
        if (page)
            page->installEventFilter(this);
    }
    updateSectionCounts();
}

void AdminSettingsWidget::setEngine(FormPagesSource *engine, QObject *owner)
{
    m_engine = engine;
    m_owner = owner;
    m_found.clear();
    m_entries.clear();
}

QString AdminSettingsWidget::sectionText(const QString &title, int changedFromDefault)
{
    return changedFromDefault > 0 ? QStringLiteral("%1 (%2)").arg(title).arg(changedFromDefault)
                                  : title;
}

void AdminSettingsWidget::updateSectionCounts()
{
    if (engine() == nullptr)
        return;
    const QHash<int, int> counts = engine()->defaultDifferenceCounts();
    for (int r = 0; r < m_pages.size() && r < m_sectionList->count() && r < m_titles.size(); ++r) {
        if (m_pages.at(r))
            m_sectionList->item(r)->setText(
                sectionText(m_titles.at(r), counts.value(m_pages.at(r)->pageIndex())));
    }
}

void AdminSettingsWidget::refreshPageCount(int pageIndex)
{
    if (engine() == nullptr)
        return;
    for (int r = 0; r < m_pages.size() && r < m_sectionList->count() && r < m_titles.size(); ++r) {
        if (m_pages.at(r) && m_pages.at(r)->pageIndex() == pageIndex) {
            m_sectionList->item(r)->setText(
                sectionText(m_titles.at(r), engine()->defaultDifferenceCount(pageIndex)));
        }
    }
}

QMenu *AdminSettingsWidget::rowMenu(AdminSettingsOption *page, int row, QWidget *parent)
{
    if (engine() == nullptr || page == nullptr)
        return nullptr;
    const int pageIndex = page->pageIndex();
    if (!engine()->hasRow(pageIndex, row))
        return nullptr;
    auto *menu = new QMenu(parent);
    QAction *restore = menu->addAction(tr("Restore default"));
    restore->setEnabled(engine()->canRestoreDefault(pageIndex, row));
    // The form recounts the page when the value changes.
    connect(restore, &QAction::triggered, this, [this, pageIndex, row] {
        if (engine() != nullptr)
            engine()->restoreDefault(pageIndex, row);
    });
    return menu;
}

bool AdminSettingsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || !isVisible() || !isAncestorOf(widget))
            return QWidget::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(int(key->modifiers()) | key->key());
        for (const QPushButton *button :
             {m_saveButton, m_readButton, m_importButton, m_exportButton}) {
            // Left unaccepted, the key goes to the page's shortcut instead of the field.
            if (button != nullptr && !button->shortcut().isEmpty() &&
                button->shortcut().matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, event);
    auto *page = qobject_cast<AdminSettingsOption *>(watched);
    auto *grid =
        page != nullptr ? page->findChild<QGridLayout *>(QStringLiteral("Layout0")) : nullptr;
    if (grid == nullptr)
        return QWidget::eventFilter(watched, event);
    // The captions and default labels pass a right click on to their page: the row is the
    // grid row of the widget under the pointer.
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    QWidget *child = page->childAt(menuEvent->pos());
    const int index = child != nullptr ? grid->indexOf(child) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    std::unique_ptr<QMenu> menu(rowMenu(page, row, this));
    if (!menu)
        return QWidget::eventFilter(watched, event);
    menu->exec(menuEvent->globalPos());
    return true;
}

QCompleter *AdminSettingsWidget::searchCompleter()
{
    if (m_completer == nullptr) {
        m_completer = new QCompleter(this);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setFilterMode(Qt::MatchContains);
        m_completer->setModel(new QStandardItemModel(m_completer));
        m_search->setCompleter(m_completer);
        connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
                [this](const QString &text) { findSetting(text); });
    }
    if (m_found.isEmpty() && engine() != nullptr) {
        m_found = engine()->searchableItems();
        m_entries = searchEntries(m_found);
        auto *model = new QStandardItemModel(m_completer);
        for (int i = 0; i < m_found.size(); ++i) {
            auto *item = new QStandardItem(m_entries.at(i));
            // The key for those who know it, out of the operator's way.
            item->setToolTip(m_found.at(i).key);
            item->setEditable(false);
            model->appendRow(item);
        }
        m_completer->setModel(model);
    }
    return m_completer;
}

QStringList AdminSettingsWidget::searchEntries(const QList<FormPagesSource::FoundItem> &found)
{
    const auto plain = [](const FormPagesSource::FoundItem &item) {
        const QString label = item.label.isEmpty() ? item.key : item.label;
        return QStringLiteral("%1 - %2").arg(label, item.pageTitle);
    };
    QHash<QString, int> seen;
    for (const FormPagesSource::FoundItem &item : found)
        ++seen[plain(item)];
    QStringList entries;
    entries.reserve(found.size());
    for (const FormPagesSource::FoundItem &item : found) {
        const QString text = plain(item);
        entries.append(seen.value(text) > 1 ? QStringLiteral("%1 (%2) - %3")
                                                  .arg(item.label.isEmpty() ? item.key : item.label,
                                                       item.key, item.pageTitle)
                                            : text);
    }
    return entries;
}

bool AdminSettingsWidget::findSetting(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || engine() == nullptr)
        return false;
    searchCompleter();
    // A completer entry names its row exactly; typed text finds the first caption or key that
    // holds it, in page order.
    const int exact = m_entries.indexOf(wanted);
    if (exact >= 0 && exact < m_found.size())
        return goToSetting(m_found.at(exact));
    for (const FormPagesSource::FoundItem &found : qAsConst(m_found)) {
        if (found.label.contains(wanted, Qt::CaseInsensitive) ||
            found.key.contains(wanted, Qt::CaseInsensitive))
            return goToSetting(found);
    }
    return false;
}

bool AdminSettingsWidget::goToSetting(const FormPagesSource::FoundItem &found)
{
    int listRow = -1;
    for (int r = 0; r < m_pages.size(); ++r) {
        if (m_pages.at(r) && m_pages.at(r)->pageIndex() == found.page) {
            listRow = r;
            break;
        }
    }
    QWidget *target = engine()->rowWidget(found.page, found.row);
    if (listRow < 0 || target == nullptr)
        return false;
    m_sectionList->setCurrentRow(listRow);
    if (target->isHidden() && m_onlyChanged->isChecked())
        m_onlyChanged->setChecked(false); // the filter hid it: show everything again
    if (target->isHidden()) {
        // A setting that belongs to another choice of its parent: the parent is where the
        // operator can bring it into view.
        if (QWidget *parent = engine()->parentRowWidget(found.page, found.row))
            target = parent;
    }
    if (target == nullptr)
        return false;
    m_pageArea->ensureWidgetVisible(target);
    target->setFocus(Qt::OtherFocusReason);
    markFound(target);
    return true;
}

void AdminSettingsWidget::markFound(QWidget *target)
{
    QWidget *page = target->parentWidget();
    if (page == nullptr)
        return;
    if (m_foundMark == nullptr) {
        m_foundMark = new QWidget(page);
        m_foundMark->setObjectName(QStringLiteral("foundMark"));
        m_foundMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_foundMark->setAttribute(Qt::WA_StyledBackground);
        m_foundMark->setStyleSheet(
            QStringLiteral("QWidget#foundMark{background-color: rgba(255, 200, 40, 70);"
                           "border: 2px solid #f0b400; border-radius: 4px;}"));
        m_foundTimer = new QTimer(this);
        m_foundTimer->setSingleShot(true);
        connect(m_foundTimer, &QTimer::timeout, this, [this] {
            if (m_foundMark != nullptr)
                m_foundMark->hide();
        });
    } else if (m_foundMark->parentWidget() != page) {
        m_foundMark->setParent(page);
    }
    // Across the page, around the row's control.
    constexpr int Margin = 3;
    m_foundMark->setGeometry(0, target->y() - Margin, page->width(), target->height() + 2 * Margin);
    m_foundMark->raise();
    m_foundMark->show();
    m_foundTimer->start(FoundMarkMs);
}

void AdminSettingsWidget::setFormAvailable(bool available)
{
    // Without a form there is nothing to save, export or import into; reading again and
    // restoring the defaults still work.
    m_saveButton->setEnabled(available);
    m_exportButton->setEnabled(available);
    m_importButton->setEnabled(available);
}

void AdminSettingsWidget::setAnnotation(const QString &text)
{
    m_annotationBox->setText(text.isEmpty() ? tr("No comments") : text);
}

void AdminSettingsWidget::emitPrintTest()
{
    emit printTestSettings();
}

void AdminSettingsWidget::emitLabelPosition()
{
    emit lablePositionSettings();
}

void AdminSettingsWidget::emitRfidLabelPosition()
{
    emit RFIDLablePositionSettings();
}

void AdminSettingsWidget::emitSave()
{
    emit saveSettings(false);
}

void AdminSettingsWidget::emitRefresh()
{
    emit refreshSettings();
}

void AdminSettingsWidget::emitReset()
{
    emit resetSettings();
}

void AdminSettingsWidget::emitImport()
{
    emit importSettings();
}

void AdminSettingsWidget::emitExport()
{
    emit exportSettings();
}

void AdminSettingsWidget::PrintTestSlot()
{
    emit printTestSettings();
}

void AdminSettingsWidget::changePage(QListWidgetItem *current, QListWidgetItem *previous)
{
    // The page shown so far stays alive for a later visit, hidden and without a parent: moved
    // under this widget, every control of it would be restyled for nothing. The pages are
    // deleted with this widget or with the next form (see m_pages).
    if (QWidget *taken = m_pageArea->takeWidget())
        taken->hide();
    QListWidgetItem *item = current != nullptr ? current : previous;
    const int row = item != nullptr ? m_sectionList->row(item) : -1;
    if (row >= 0 && row < m_pages.size() && m_pages.at(row)) {
        m_pageArea->setWidget(m_pages.at(row));
        m_pages.at(row)->show();
        chainPageControls(m_pages.at(row));
    }
    setAnnotation(tr("No comments"));
}

void AdminSettingsWidget::previousPage()
{
    const int row = m_sectionList->currentRow();
    if (row > 0) {
        m_sectionList->setCurrentRow(row - 1);
    }
}

void AdminSettingsWidget::nextPage()
{
    const int row = m_sectionList->currentRow();
    if (row + 1 < m_sectionList->count()) {
        m_sectionList->setCurrentRow(row + 1);
    }
}

void AdminSettingsWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // A purely sideways turn says nothing about paging.
        event->ignore();
        return;
    }
    if (delta < 1) {
        if (m_sectionList->currentRow() == m_sectionList->count() - 1) {
            event->ignore();
            return;
        }
        emit sig_BottomReached();
        event->accept();
        return;
    }
    emit sig_TopReached();
    event->accept();
}

void AdminSettingsWidget::chainPageControls(AdminSettingsOption *page)
{
    // A page put into the area joins the end of the window's tab chain; its controls belong
    // right after the filter, row by row as they are shown.
    auto *grid = page->findChild<QGridLayout *>(QStringLiteral("Layout0"));
    if (grid == nullptr)
        return;
    QWidget *previous = m_onlyChanged;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QLayoutItem *cell = grid->itemAtPosition(r, c);
            QWidget *control = cell != nullptr ? cell->widget() : nullptr;
            if (control == nullptr || !(control->focusPolicy() & Qt::TabFocus))
                continue;
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

int AdminSettingsWidget::annotationWidthFor(int width)
{
    return qBound(MinAnnotationWidth, width / AnnotationShare, AnnotationWidth);
}

void AdminSettingsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_annotationGroup->setFixedWidth(annotationWidthFor(width()));
}

void AdminSettingsWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A white ground with a 1-pixel black border.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AdminSettingsWidget::connectComments()
{
    // A click on any cell of a page shows its tip: one connection a page, whatever it holds.
    for (const QPointer<AdminSettingsOption> &page : qAsConst(m_pages)) {
        if (page) {
            connect(page, &AdminSettingsOption::annotated, this,
                    &AdminSettingsWidget::setAnnotation, Qt::UniqueConnection);
        }
    }
}
