#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "common/boardfeatures.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

namespace {

// The alarm reason as long as the board's texts get.
const QString longAlarm =
    QStringLiteral("ALARM:1 Hard limit triggered. Machine position is likely lost due to sudden "
                   "and immediate halt. Re-homing is highly recommended.");

} // namespace

// The window on a small screen, and the traffic list's following of new lines.
class TestWindowFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowProbe> w;
    QTranslator english;

    QListWidget *traffic() const { return w->widget<QListWidget>("statusList"); }
    QScrollBar *bar() const { return traffic()->verticalScrollBar(); }

    void addTrafficLines(int count)
    {
        for (int n = 0; n < count; ++n)
            emit w->worker()->trafficLine(QStringLiteral("line %1").arg(n));
        w->refreshDisplays();
        QApplication::processEvents();
    }

    bool atEnd() const { return bar()->maximum() > 0 && bar()->value() == bar()->maximum(); }

    void raiseAlarmWithHome()
    {
        BoardFeatures features;
        features.known = true;
        features.homing = true;
        emit w->worker()->boardFeaturesKnown(features);
        emit w->worker()->alarmRaised(longAlarm);
        emit w->worker()->setLastState(QStringLiteral("Alarm"));
        QVERIFY(w->settle());
        QApplication::processEvents();
        QVERIFY(w->widget<QFrame>("frameAlarm")->isVisible());
        QVERIFY(w->widget<QPushButton>("btnHome")->isVisible());
    }

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        // The English texts, wider than the forms' own.
        QVERIFY(english.load(QStringLiteral("Vantrel_en"), QStringLiteral("trlocale")));
        QApplication::installTranslator(&english);
    }

    void init()
    {
        testenv::clearWindowSettings();
        w = std::make_unique<MainWindowProbe>();
        w->detachWorkerRequests();
        w->resize(1024, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->playConnection());
    }

    void cleanup() { w.reset(); }

    // On a 1024x600 screen the window keeps its width whatever shows: the alarm
    // banner with a long reason, and Home.
    void keepsItsWidthOnASmallScreen()
    {
        QVERIFY(w->width() <= 1024);
        raiseAlarmWithHome();
        QApplication::processEvents();
        QVERIFY2(w->width() <= 1024, qPrintable(QString::number(w->width())));
        QVERIFY2(w->minimumSizeHint().width() <= 1024,
                 qPrintable(QString::number(w->minimumSizeHint().width())));
    }

    // The list follows new lines after the banner appears and after a resize, both
    // of which shrink it; scrolled up by the operator it stays where it was.
    void trafficListFollowsUnlessScrolledUp()
    {
        addTrafficLines(200);
        QVERIFY(atEnd());

        raiseAlarmWithHome();
        addTrafficLines(5);
        QVERIFY(atEnd());

        w->resize(1000, 480);
        QApplication::processEvents();
        addTrafficLines(5);
        QVERIFY(atEnd());

        bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        const int readingAt = bar()->value();
        QVERIFY(readingAt < bar()->maximum());
        addTrafficLines(5);
        QCOMPARE(bar()->value(), readingAt);
        w->resize(1010, 560);
        QApplication::processEvents();
        addTrafficLines(5);
        QCOMPARE(bar()->value(), readingAt);

        // Back at the end, it follows again.
        bar()->triggerAction(QAbstractSlider::SliderToMaximum);
        addTrafficLines(5);
        QVERIFY(atEnd());
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
