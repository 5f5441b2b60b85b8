#pragma once

#include "journal.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class WidgetEngine;

// A version of the history journal opened without the printer: the settings form built from the
// version's own template and values by the form engine that builds the printer's form, with
// every control read-only, and an export of it as a settings file (.cfg) like the window's
// export of a printer's form.
class VersionForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 860;
    static constexpr int MinimumHeight = 560;
    static constexpr int SectionListWidth = 180;

    // Chooses the file an export writes; empty means cancelled.
    using FileChooser = std::function<QString()>;
    // Tells the operator how an export went (kind as TipKind, text).
    using Notifier = std::function<void(int kind, const QString &text)>;

    explicit VersionForm(const Journal::Version &version, QWidget *parent = nullptr);
    ~VersionForm() override;

    // False when the version holds no form (no template was kept, or it is damaged): the
    // dialog then says why instead of showing pages.
    bool hasForm() const { return m_hasForm; }
    WidgetEngine *engine() const { return m_engine.get(); }
    QListWidget *sectionList() const { return m_sections; }
    QStackedWidget *pageStack() const { return m_stack; }
    QPushButton *exportButton() const { return m_export; }
    QLabel *messageLabel() const { return m_message; }

    // What an export writes: every value of the version, as the window's export of a printer's
    // form holds it.
    QJsonObject exportValues() const;
    // Writes the settings file; false with *error.
    bool exportTo(const QString &path, QString *error) const;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setNotifier(Notifier notifier) { m_notify = std::move(notifier); }

private:
    void onExport();
    bool build(const Journal::Version &version);

    std::unique_ptr<WidgetEngine> m_engine;
    bool m_hasForm = false;
    QLabel *m_message = nullptr;
    QListWidget *m_sections = nullptr;
    QStackedWidget *m_stack = nullptr;
    QPushButton *m_export = nullptr;
    FileChooser m_chooseFile;
    Notifier m_notify;
};
