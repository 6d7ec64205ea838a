/*
 * Checks PositionReadout::of through a table: Qt calls readout once for each row of readout_data
 * and compares the text and the overflow flag with the expected ones. One more check on every row
 * holds the text to digitPlaces characters, not counting the decimal point.
 */
#include "window/positionreadout.h"

#include <QTest>

#include <limits>

// What a position display shows: every value a machine reports, whole, or the
// overflow mark; never a number with digits cut off.
class TestPositionReadout : public QObject
{
    Q_OBJECT

private slots:
    void readout_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("overflow");

        QTest::newRow("zero") << 0.0 << 3 << "0.000" << false;
        QTest::newRow("five integer digits") << 12345.678 << 3 << "12345.678" << false;
        QTest::newRow("most negative") << -99999.0 << 3 << "-99999.000" << false;
        QTest::newRow("rounded to the decimals") << 1.23456 << 3 << "1.235" << false;
        QTest::newRow("inches, four decimals") << -1.23456 << 4 << "-1.2346" << false;
        // Without its point this text is ten characters, because the minus sign takes a place too,
        // so digitPlaces cannot be less than 10.
        QTest::newRow("longest in inches") << -99999.9999 << 4 << "-99999.9999" << false;
        // Three decimals round this to zero, where plain formatting would leave "-0.000".
        QTest::newRow("a negative zero loses its sign") << -0.0004 << 3 << "0.000" << false;
        QTest::newRow("six integer digits") << 100000.0 << 3 << "OFL" << true;
        QTest::newRow("six negative integer digits") << -123456.5 << 3 << "OFL" << true;
        // The value is below 100000, but three decimals round it to 100000.000, so the range has
        // to be judged after rounding.
        QTest::newRow("rounds up to six digits") << 99999.9996 << 3 << "OFL" << true;
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << 3 << "OFL" << true;
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << 3 << "OFL" << true;
    }

    void readout()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(bool, overflow);
        const PositionReadout r = PositionReadout::of(value, decimals);
        QCOMPARE(r.text, text);
        QCOMPARE(r.overflow, overflow);
        // Whatever is shown fits the display's digit places.
        QVERIFY(QString(r.text).remove('.').size() <= PositionReadout::digitPlaces);
    }
};

QTEST_APPLESS_MAIN(TestPositionReadout)
#include "tst_positionreadout.moc"
