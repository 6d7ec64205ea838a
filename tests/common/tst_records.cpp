/*
 * Pins down the small types shared across the program: the values a fresh Coord3D and
 * ControlParams start with, what counts as equal coordinates, the lookup of both types by name,
 * and AtomicFlag within one thread and between two. The cases share no state and can run in any
 * order.
 */
#include "common/atomicflag.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/metatypes.h"

#include <QTest>
#include <QThread>

#include <cmath>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const Coord3D c;
        QCOMPARE(c.stopped, true);
        QCOMPARE(c.sliderZCount, 0);
        QCOMPARE(c.x + c.y + c.z + c.c, 0.0f);

        const ControlParams p;
        QCOMPARE(p.responseWaitTime, 100);
        QCOMPARE(p.zJogRate, 260.0);
        QCOMPARE(p.useMMForManualCommands, true);
        QCOMPARE(p.zRateLimitAmount, 100.0);
        QCOMPARE(p.xyRateAmount, 2000.0);
        QCOMPARE(p.grblLineBufferLen, 50);
        QVERIFY(!p.zRateLimit && !p.aggressivePreload && !p.filterFileCommands &&
                !p.reducePrecisionForLongLines && !p.fourAxis);
    }

    void coordinateEquality()
    {
        Coord3D a;
        a.x = 1.5f;
        a.c = -2;
        Coord3D b = a;
        b.stopped = false;
        b.sliderZCount = 7;
        QVERIFY(a == b); // the flags take no part

        // Equality has no tolerance: a difference of 0.0001 on one axis is enough.
        b.c = -2.0001f;
        QVERIFY(a != b);

        Coord3D n = a;
        n.y = std::nanf("");
        // NaN equals nothing, itself included, so a coordinate holding one differs even from
        // itself.
        QVERIFY(!(n == n));
    }

    void metaTypesTravelByName()
    {
        // Must come before the lookups: fromName() gives an invalid type for a name not yet
        // registered.
        registerSharedMetaTypes();
        QCOMPARE(QMetaType::fromName("Coord3D"), QMetaType::fromType<Coord3D>());
        QCOMPARE(QMetaType::fromName("ControlParams"), QMetaType::fromType<ControlParams>());
    }

    void flagSetReturnsPrevious()
    {
        AtomicFlag f;
        QCOMPARE(f.get(), 0);
        QCOMPARE(f.set(1), 0);
        // Raising a raised flag returns 1, so a caller can tell from the result whether it was the
        // one to raise it.
        QCOMPARE(f.set(1), 1);
        QCOMPARE(f.get(), 1);
        QCOMPARE(f.set(0), 1);
        QVERIFY(!f.isSet());
    }

    // A loop on one thread sees the flag another thread raises, without any event.
    void flagSeenAcrossThreads()
    {
        AtomicFlag flag;
        AtomicFlag seen;
        QThread *waiter = QThread::create([&] {
            while (!flag.isSet())
                QThread::yieldCurrentThread();
            seen.set(1);
        });
        waiter->start();
        // May run before or after the waiter's first look; either way its loop ends.
        flag.set(1);
        QVERIFY(waiter->wait(5000));
        QCOMPARE(seen.get(), 1);
        delete waiter;
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
