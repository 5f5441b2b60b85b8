#pragma once

#include <QList>

// The journal's tables, schema by schema. Step N brings a journal of schema N-1 to schema N; a
// new file runs them all, an older one the steps it lacks, each journal in one transaction.
// A step is never changed once released: a new need is a new step.
namespace JournalSchema {

struct Step
{
    int version = 0;                // the schema the step brings the journal to
    QList<const char *> statements; // fixed SQL, no values
};

// Every step, in order; the last one's version is the schema this program writes.
const QList<Step> &steps();
int latest();

} // namespace JournalSchema
