#include "window/catalogues.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// Any compiled catalogue of the build serves as the file to be found.
const QString sampleCatalogue = QDir::currentPath() + "/trlocale/Vantrel_en.qm";

void placeCatalogue(const QString &folder, const QString &fileName)
{
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(sampleCatalogue, folder + "/" + fileName));
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(sampleCatalogue))
            QSKIP("no compiled catalogue below the working directory");
    }

    void languageFromLocaleName_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("country part dropped") << "zh_CN"
                                              << "zh";
        QTest::newRow("english") << "en_US"
                                 << "en";
        QTest::newRow("no underscore used whole") << "C"
                                                  << "C";
        QTest::newRow("language only") << "de"
                                       << "de";
    }

    void languageFromLocaleName()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QCOMPARE(catalogueLanguage(locale), language);
    }

    void programCatalogueFolders_data()
    {
        QTest::addColumn<bool>("inTrlocale");
        QTest::addColumn<bool>("inMoravik");
        QTest::addColumn<QString>("loadedFrom"); // empty: nothing loaded
        QTest::newRow("working folder") << true << false << "run/trlocale";
        QTest::newRow("fallback folder") << false << true << "Moravik/trlocale";
        QTest::newRow("both: working folder wins") << true << true << "run/trlocale";
        QTest::newRow("neither") << false << false << QString();
    }

    void programCatalogueFolders()
    {
        QFETCH(bool, inTrlocale);
        QFETCH(bool, inMoravik);
        QFETCH(QString, loadedFrom);
        QTemporaryDir root;
        const QString workingDir = root.filePath("run");
        QVERIFY(QDir().mkpath(workingDir));
        if (inTrlocale)
            placeCatalogue(workingDir + "/trlocale", "Vantrel_zh.qm");
        if (inMoravik)
            placeCatalogue(root.filePath("Moravik/trlocale"), "Vantrel_zh.qm");
        // A catalogue of another language is never taken.
        placeCatalogue(workingDir + "/trlocale", "Vantrel_de.qm");

        QTranslator translator;
        const bool loaded = loadProgramCatalogue(translator, "zh", workingDir);
        QCOMPARE(loaded, !loadedFrom.isEmpty());
        if (loaded)
            QCOMPARE(QDir::cleanPath(translator.filePath()),
                     root.filePath(loadedFrom + "/Vantrel_zh.qm"));
        else
            QVERIFY(translator.isEmpty());
    }

    // Debian names the toolkit's Chinese catalogue by country (qtbase_zh_CN), so
    // the language alone must still bring the standard buttons in Chinese.
    void standardButtonsFollowTheChineseCatalogue()
    {
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(qtFolder + "/qtbase_zh_CN.qm"))
            QSKIP("the toolkit's catalogues are not installed (qt6-translations-l10n)");
        QTemporaryDir root;
        QTranslator translator;
        QVERIFY(loadLibraryCatalogue(translator, "zh", root.path()));
        QCOMPARE(translator.filePath(), qtFolder + "/qtbase_zh_CN.qm");

        QCoreApplication::installTranslator(&translator);
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text();
        const QString no = box.button(QMessageBox::No)->text();
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(yes.contains(QString("是")), qPrintable(yes));
        QVERIFY2(no.contains(QString("否")), qPrintable(no));
    }

    void libraryCatalogueFallsBackToTheWorkingFolder()
    {
        QTemporaryDir root;
        // No such language among Qt's own catalogues.
        QTranslator translator;
        QVERIFY(!loadLibraryCatalogue(translator, "xq", root.path()));
        placeCatalogue(root.filePath("trlocale"), "qt_xq.qm");
        QVERIFY(loadLibraryCatalogue(translator, "xq", root.path()));
        QCOMPARE(translator.filePath(), root.filePath("trlocale/qt_xq.qm"));

        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (QFile::exists(qtFolder + "/qt_de.qm")) {
            placeCatalogue(root.filePath("trlocale"), "qt_de.qm");
            QTranslator german;
            QVERIFY(loadLibraryCatalogue(german, "de", root.path()));
            QVERIFY(german.filePath().startsWith(qtFolder));
        }
    }
};

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
