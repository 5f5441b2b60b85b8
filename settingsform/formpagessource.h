#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QWidget;

// What the settings pages ask of the form they show: per-page counts of settings that differ
// from their default, the "only changed from default" filter, restoring a default, and finding
// a setting. Rows are named by their page index and their grid row, as the pages see them.
// The form engine answers; the pages know it only through this, so that the engine may drive
// the pages without the two knowing each other both ways.
class FormPagesSource
{
public:
    // One setting of the form, as the search lists it.
    struct FoundItem
    {
        QString key;
        QString label;
        QString pageTitle;
        int page = 0;
        int row = 0; // grid row
    };

    virtual ~FormPagesSource() = default;

    virtual QHash<int, int> defaultDifferenceCounts() const = 0;
    virtual int defaultDifferenceCount(int page) const = 0;
    virtual void setOnlyChangedFromDefault(bool on) = 0;
    virtual QList<FoundItem> searchableItems() const = 0;
    // Rows by (page, grid row); false or null for a row the form does not have.
    virtual bool hasRow(int page, int row) const = 0;
    virtual bool canRestoreDefault(int page, int row) const = 0;
    virtual bool restoreDefault(int page, int row) = 0;
    // The widget that stands for a row (its value control, else its caption), and the one of
    // the row it depends on (null for a top-level row).
    virtual QWidget *rowWidget(int page, int row) const = 0;
    virtual QWidget *parentRowWidget(int page, int row) const = 0;
};
