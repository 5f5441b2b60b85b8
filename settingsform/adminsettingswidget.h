#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include "formpagessource.h"

class AdminSettingsOption;
class QCheckBox;
class QCompleter;
class QTimer;
class QGroupBox;
class QLineEdit;
class QMenu;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

// The settings screen: printer header, section list and buttons on the left, one page of the
// generated form in the middle, the tip of the last clicked control on the right. It does no
// printer work; every button only emits a signal for the main window.
class AdminSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LeftColumnWidth = 200;
    // The annotations take a sixth of the width, between these bounds: narrow beside the form
    // of a 1024-pixel window, wider on a large screen.
    static constexpr int MinAnnotationWidth = 130;
    static constexpr int AnnotationWidth = 300;
    static constexpr int AnnotationShare = 7;
    static constexpr int ButtonHeight = 24;

    explicit AdminSettingsWidget(QWidget *parent = nullptr);
    // Deletes the pages kept without a parent (every page but the one on screen).
    ~AdminSettingsWidget() override;

    void setSectionList(const QStringList &titles);
    // Shows the form's pages (the engine's page list, in page order). The pages become this
    // widget's; pages of an earlier form that the new list does not hold are deleted.
    // Shows the pages of a new form; an empty list (a read that gave no pages) leaves an empty
    // page area and disables what needs a form.
    void setPages(QList<AdminSettingsOption *> *pages);
    void setFormAvailable(bool available);
    // The form these pages show: the source of the per-page counts, the "changed from
    // default" filter, restoring a default and the search. Set by the form engine; `owner` is
    // the object whose end ends it.
    void setEngine(FormPagesSource *engine, QObject *owner);
    // Counts a page's settings that differ from their default again (the form calls it when a
    // value of the page changed).
    void refreshPageCount(int pageIndex);

    // "Only changed from default": hides the rows whose value is the item's default.
    QCheckBox *onlyChangedBox() const { return m_onlyChanged; }
    // Finds settings by caption or key on every page.
    QLineEdit *searchField() const { return m_search; }
    QCompleter *searchCompleter();
    // The suggestions' texts, one per searchable setting: caption and page, the key only where
    // two settings would read alike.
    static QStringList searchEntries(const QList<FormPagesSource::FoundItem> &found);
    // The band that marks the row a search went to (null before the first search).
    QWidget *foundMark() const { return m_foundMark; }
    // How long the band stays.
    static constexpr int FoundMarkMs = 2000;
    // Goes to the first setting whose caption or key holds `text` (or the search entry it
    // names): shows its page, scrolls to its control and focuses it. False when none matches.
    bool findSetting(const QString &text);
    // The menu of a row (a right click on its caption or default): "Restore default". Null when
    // the row is not one of the form's. The caller owns the menu.
    QMenu *rowMenu(AdminSettingsOption *page, int row, QWidget *parent = nullptr);
    // The section title as listed: the page's title and, when some of its settings differ from
    // their default, how many.
    static QString sectionText(const QString &title, int changedFromDefault);
    // The annotation column's width in a settings screen of the given width.
    static int annotationWidthFor(int width);
    void setAnnotation(const QString &text);

    void emitPrintTest();
    void emitLabelPosition();
    void emitRfidLabelPosition();
    void emitSave();
    void emitRefresh();
    void emitReset();
    void emitImport();
    void emitExport();

    // The header values, written by the main window.
    QLabel *modelValueLabel() const { return m_modelValue; }
    QLabel *firmwareValueLabel() const { return m_firmwareValue; }
    QLabel *portValueLabel() const { return m_portValue; }

    QListWidget *sectionList() const { return m_sectionList; }
    QTextEdit *annotationBox() const { return m_annotationBox; }
    QScrollArea *pageArea() const { return m_pageArea; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *readButton() const { return m_readButton; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *printTestButton() const { return m_printTestButton; }
    QPushButton *labelPositionButton() const { return m_labelPositionButton; }
    QPushButton *rfidLabelPositionButton() const { return m_rfidLabelPositionButton; }

signals:
    void printTestSettings();
    void lablePositionSettings();
    void RFIDLablePositionSettings();
    void saveSettings(bool all);
    void refreshSettings();
    void resetSettings();
    void importSettings();
    void exportSettings();
    void sig_TopReached();
    void sig_BottomReached();

public slots:
    void changePage(QListWidgetItem *current, QListWidgetItem *previous);
    void PrintTestSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void connectComments();
    void chainPageControls(AdminSettingsOption *page);
    void updateSectionCounts();
    bool goToSetting(const FormPagesSource::FoundItem &found);
    void markFound(QWidget *target);
    void previousPage();
    void nextPage();
    QPushButton *makeButton(const QString &text, const QString &normal, const QString &hover,
                            const QString &pressed);
    QHBoxLayout *makeHeaderRow(QPushButton *&caption, QLabel *&value, const QString &text,
                               const QString &normal, const QString &hover, const QString &pressed);

    QListWidget *m_sectionList = nullptr;
    QTextEdit *m_annotationBox = nullptr;
    QLabel *m_sectionsCaption = nullptr;
    QLabel *m_modelValue = nullptr;
    QLabel *m_firmwareValue = nullptr;
    QLabel *m_portValue = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    QWidget *m_leftColumn = nullptr;
    QPushButton *m_printTestButton = nullptr;
    QPushButton *m_labelPositionButton = nullptr;
    QPushButton *m_rfidLabelPositionButton = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_readButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_modelCaption = nullptr;
    QPushButton *m_firmwareCaption = nullptr;
    QPushButton *m_portCaption = nullptr;
    QScrollArea *m_pageArea = nullptr;
    // A copy of the engine's page list, guarded: a page deleted elsewhere is simply skipped.
    QList<QPointer<AdminSettingsOption>> m_pages;
    QGroupBox *m_annotationGroup = nullptr;
    QVBoxLayout *m_annotationLayout = nullptr;
    QHBoxLayout *m_modelRow = nullptr;
    QHBoxLayout *m_firmwareRow = nullptr;
    QHBoxLayout *m_portRow = nullptr;
    // The form, while its owner lives.
    FormPagesSource *engine() const { return m_owner ? m_engine : nullptr; }
    FormPagesSource *m_engine = nullptr;
    QPointer<QObject> m_owner;
    QStringList m_titles;
    QLineEdit *m_search = nullptr;
    // Made on first use, from the engine's rows: a search nobody uses costs the form nothing.
    QCompleter *m_completer = nullptr;
    QList<FormPagesSource::FoundItem> m_found;
    QStringList m_entries;
    // A band over the row a search went to, for a moment: the eye finds it at once. It goes with
    // the page it stands on (a guarded pointer: a page may go while this widget is destroyed).
    QPointer<QWidget> m_foundMark;
    QTimer *m_foundTimer = nullptr;
    QCheckBox *m_onlyChanged = nullptr;
};
