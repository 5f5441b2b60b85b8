// A test program with one case that cannot run anywhere, for tst_ciskip: it skips, or fails
// under CI=true.

#include "ciskip.h"

#include <QtTest>

class CiSkipProbe : public QObject
{
    Q_OBJECT

private slots:
    void needsWhatNoMachineHas()
    {
        RRV_SKIP_UNLESS_CI("needs what no machine has");
        QFAIL("the case ran");
    }
};

QTEST_GUILESS_MAIN(CiSkipProbe)
#include "ciskip_probe.moc"
