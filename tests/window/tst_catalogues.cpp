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

    // Chinese for a Chinese locale, English for every other, unless the operator
    // chose one: the window started in Chinese for C, de, fr, ru...
    void languageFromLocaleName_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("language");
        QTest::newRow("zh_CN") << "zh_CN"
                               << ""
                               << "zh";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "system"
                               << "zh";
        QTest::newRow("en_US") << "en_US"
                               << ""
                               << "en";
        QTest::newRow("C") << "C"
                           << ""
                           << "en";
        QTest::newRow("de_DE") << "de_DE"
                               << "system"
                               << "en";
        QTest::newRow("ru") << "ru"
                            << ""
                            << "en";
        QTest::newRow("English chosen") << "zh_CN"
                                        << "en"
                                        << "en";
        QTest::newRow("Chinese chosen") << "C"
                                        << "zh"
                                        << "zh";
        QTest::newRow("unknown choice") << "fr_FR"
                                        << "fr"
                                        << "en";
    }

    void languageFromLocaleName()
    {
        QFETCH(QString, locale);
        QFETCH(QString, choice);
        QFETCH(QString, language);
        QCOMPARE(catalogueLanguage(locale, choice), language);
    }

    // The folders in the order they are searched: a run from the build folder,
    // the older layout beside it, and an installed program's own folders.
    void programCatalogueFolders_data()
    {
        QTest::addColumn<QStringList>("placed"); // below the temporary root
        QTest::addColumn<bool>("programDirGiven");
        QTest::addColumn<QString>("loadedFrom"); // empty: nothing loaded

        const QString working = "run/trlocale";
        const QString moravik = "Moravik/trlocale";
        const QString beside = "prefix/bin/trlocale";
        const QString share = "prefix/share/vantrel/translations";
        QTest::newRow("working folder") << QStringList{working} << true << working;
        QTest::newRow("fallback folder") << QStringList{moravik} << true << moravik;
        QTest::newRow("working folder wins")
            << QStringList{working, moravik, beside, share} << true << working;
        QTest::newRow("beside the program") << QStringList{beside, share} << true << beside;
        QTest::newRow("installed share folder") << QStringList{share} << true << share;
        QTest::newRow("program folders need the program's folder")
            << QStringList{beside, share} << false << QString();
        QTest::newRow("neither") << QStringList{} << true << QString();
    }

    void programCatalogueFolders()
    {
        QFETCH(QStringList, placed);
        QFETCH(bool, programDirGiven);
        QFETCH(QString, loadedFrom);
        QTemporaryDir root;
        const QString workingDir = root.filePath("run");
        QVERIFY(QDir().mkpath(workingDir));
        for (const QString &folder : placed)
            placeCatalogue(root.filePath(folder), "Vantrel_zh.qm");
        // A catalogue of another language is never taken.
        placeCatalogue(workingDir + "/trlocale", "Vantrel_de.qm");

        const QString programDir = programDirGiven ? root.filePath("prefix/bin") : QString();
        QTranslator translator;
        const bool loaded = loadProgramCatalogue(translator, "zh", workingDir, programDir);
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
