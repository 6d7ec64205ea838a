/*
 * Checks which interface language a locale and an operator's choice lead to, and from which folder
 * a translation catalogue is then loaded. The tests build folder trees in temporary directories,
 * fill them with copies of one real catalogue, and judge the outcome by the path the translator
 * reports, so the text inside a copy does not matter. One test goes further and reads translated
 * button labels. Working directory and installed translators belong to the whole process, so a
 * test that changes them puts them back before its later checks.
 */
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

// Copies the sample under another name, creating the folder as needed. QFile::copy does not
// overwrite, so a given name can be placed only once in a folder. The sample's path was made
// absolute before any test ran, so it still holds after a change of working directory.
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
        // A skip in initTestCase skips every test of the class, not just this function.
        if (!QFile::exists(sampleCatalogue))
            QSKIP("no compiled catalogue below the working directory");
    }

    // Chinese for a Chinese locale, English for every other, unless the operator
    // chose one: the window started in Chinese for C, de, fr, ru...
    void languageFromLocaleName_data()
    {
        QTest::addColumn<QString>("locale");
        // Empty and "system" both leave the decision to the locale; "en" and "zh" override it.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("language");
        QTest::newRow("zh_CN") << "zh_CN"
                               << ""
                               << "zh";
        // The region plays no part: zh_TW gives the same "zh" as zh_CN.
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
        // A choice that is neither "en" nor "zh" does not become the language: "fr" ends as "en".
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

    // The folders in the order they are searched: the one the user names, the build
    // folder beside the program, the installed share folder. A catalogue planted in
    // the working directory, or in the older layout beside it, is never read.
    void programCatalogueFolders_data()
    {
        QTest::addColumn<QStringList>("placed"); // below the temporary root
        QTest::addColumn<bool>("userFolderGiven");
        QTest::addColumn<QString>("loadedFrom"); // empty: nothing loaded

        const QString user = "mine";
        const QString beside = "prefix/bin/trlocale";
        const QString share = "prefix/share/vantrel/translations";
        const QString working = "run/trlocale";
        // A sibling of the working folder "run", so reachable from there as ../Moravik/trlocale.
        const QString moravik = "Moravik/trlocale";
        QTest::newRow("the user's folder wins")
            << QStringList{user, beside, share, working} << true << user;
        // The user's folder does hold a catalogue here, but its path is not passed on, so the
        // share folder has to win.
        QTest::newRow("the user's folder unset") << QStringList{user, share} << false << share;
        QTest::newRow("build folder beside the program")
            << QStringList{beside, share, working} << true << beside;
        // The user's folder is named but was never created; the search has to go on past it.
        QTest::newRow("installed share folder") << QStringList{share, working} << true << share;
        QTest::newRow("planted in the working folder")
            << QStringList{working, moravik} << true << QString();
        QTest::newRow("none") << QStringList{} << true << QString();
    }

    void programCatalogueFolders()
    {
        QFETCH(QStringList, placed);
        QFETCH(bool, userFolderGiven);
        QFETCH(QString, loadedFrom);
        QTemporaryDir root;
        const QString workingDir = root.filePath("run");
        QVERIFY(QDir().mkpath(workingDir));
        for (const QString &folder : placed)
            placeCatalogue(root.filePath(folder), "Vantrel_zh.qm");
        // A catalogue of another language is never taken.
        placeCatalogue(root.filePath("prefix/bin/trlocale"), "Vantrel_de.qm");

        const QString before = QDir::currentPath();
        // Makes "run" the current folder, so that a lookup relative to it would find the planted
        // catalogue and fail the test.
        QVERIFY(QDir::setCurrent(workingDir));
        const QStringList folders = catalogueFolders(
            root.filePath("prefix/bin"), userFolderGiven ? root.filePath("mine") : QString());
        QTranslator translator;
        const bool loaded = loadProgramCatalogue(translator, "zh", folders);
        // Restored before the comparisons, because a failing one returns at once and would leave
        // later tests in a temporary folder that is being deleted.
        QVERIFY(QDir::setCurrent(before));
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
        // The only folder passed is empty, so the catalogue has to come from Qt's own folder.
        QVERIFY(loadLibraryCatalogue(translator, "zh", {root.path()}));
        QCOMPARE(translator.filePath(), qtFolder + "/qtbase_zh_CN.qm");

        // Installed before the box is built, since the standard buttons take their text on
        // creation. The labels are copied out before the translator is removed, and checked only
        // afterwards.
        QCoreApplication::installTranslator(&translator);
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text();
        const QString no = box.button(QMessageBox::No)->text();
        QCoreApplication::removeTranslator(&translator);
        // Looks for the character within the label, which may also carry a shortcut such as (&Y).
        QVERIFY2(yes.contains(QString("是")), qPrintable(yes));
        QVERIFY2(no.contains(QString("否")), qPrintable(no));
    }

    void libraryCatalogueFallsBackToTheProgramsFolders()
    {
        QTemporaryDir root;
        const QStringList folders = catalogueFolders(root.filePath("bin"), QString());
        // No such language among Qt's own catalogues.
        QTranslator translator;
        // With no file placed yet this must fail, which shows that the success below comes from
        // the copy in the share folder.
        QVERIFY(!loadLibraryCatalogue(translator, "xq", folders));
        placeCatalogue(root.filePath("share/vantrel/translations"), "qt_xq.qm");
        QVERIFY(loadLibraryCatalogue(translator, "xq", folders));
        QCOMPARE(translator.filePath(), root.filePath("share/vantrel/translations/qt_xq.qm"));

        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // With German in both places, Qt's own folder must win over the program's. This runs only
        // where Qt's German catalogue is installed.
        if (QFile::exists(qtFolder + "/qt_de.qm")) {
            placeCatalogue(root.filePath("bin/trlocale"), "qt_de.qm");
            QTranslator german;
            QVERIFY(loadLibraryCatalogue(german, "de", folders));
            QVERIFY(german.filePath().startsWith(qtFolder));
        }
    }
};

// QMessageBox is a widget, so the tests need the full application object and not the GUI-less
// main.
QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
