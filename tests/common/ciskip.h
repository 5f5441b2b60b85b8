#pragma once

#include <QByteArray>
#include <QtTest>

// A case that cannot run on this machine (it needs root, network namespaces, a device) is
// skipped on a developer's machine. Under CI (CI=true, which .ci/run sets) the same case fails
// instead: a run that passes without having run its cases would prove nothing.
namespace CiSkip {

inline bool strict()
{
    const QByteArray value = qgetenv("CI").trimmed().toLower();
    return value == "true" || value == "1" || value == "yes";
}

} // namespace CiSkip

// Skips the case with the reason, or fails it under CI. Returns from the test function.
#define RRV_SKIP_UNLESS_CI(reason)                                                                 \
    do {                                                                                           \
        const QByteArray rrvSkipReason = QByteArray(reason);                                       \
        if (CiSkip::strict())                                                                      \
            QFAIL(("cannot run here, and under CI=true a skip is a failure: " + rrvSkipReason)     \
                      .constData());                                                               \
        QSKIP(rrvSkipReason.constData());                                                          \
    } while (false)
