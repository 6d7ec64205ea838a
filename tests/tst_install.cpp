/*
 * Runs the real install step once into a temporary folder, then checks the result from outside,
 * through files and a child process. Both tests read what initTestCase put under the shared
 * prefix, and QTest runs neither of them if that setup fails. One follows the desktop entry to the
 * executable and the icons; the other starts the installed program under various locales and
 * compares the catalogue paths it prints.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The build installed into a temporary prefix, as `cmake --install` puts it on a
// machine: the desktop entry leads to the program and its icons, and the installed
// program finds its own catalogues, whatever the folder it is started from holds.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    QString installed(const QString &relative) const { return prefix.filePath(relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so an inherited value would send the files
        // outside the temporary folder.
        env.remove(QStringLiteral("DESTDIR"));
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {"--install", QStringLiteral(VANTREL_BUILD_DIR), "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void desktopEntryLeadsToProgramAndIcons()
    {
        QSettings entry(installed("share/applications/vantrel.desktop"), QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QCOMPARE(entry.value("Type").toString(), QString("Application"));
        // The whole Exec value is taken as a file name under bin, so an entry with arguments or an
        // absolute path fails here.
        const QString program = installed("bin/" + entry.value("Exec").toString());
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

        const QString iconName = entry.value("Icon").toString();
        const QDir themes(installed("share/icons/hicolor"));
        const QStringList sizes = themes.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Without these two sizes required, a missing or empty icon folder would leave the loop
        // below nothing to check.
        QVERIFY(sizes.contains("48x48") && sizes.contains("256x256"));
        for (const QString &size : sizes) {
            const QImage icon(themes.filePath(size + "/apps/" + iconName + ".png"));
            QVERIFY2(!icon.isNull(), qPrintable(size));
            // The folder name must equal the pixel size, so 48x48 has to hold an image of 48 by
            // 48, and a folder not named by a size fails.
            QCOMPARE(QString("%1x%2").arg(icon.width()).arg(icon.height()), size);
        }
    }

    void installedProgramFindsItsCatalogues_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("toolkit"); // in Qt's translations folder; empty: none

        QTest::newRow("chinese") << "zh_CN.UTF-8"
                                 << "Vantrel_zh.qm"
                                 << "qtbase_zh_CN.qm";
        QTest::newRow("english") << "en_US.UTF-8"
                                 << "Vantrel_en.qm" << QString();
        // The default of many systems, and every language without a catalogue of
        // its own, speaks English.
        QTest::newRow("C.UTF-8") << "C.UTF-8"
                                 << "Vantrel_en.qm" << QString();
        QTest::newRow("german") << "de_DE.UTF-8"
                                << "Vantrel_en.qm" << QString();
        // The language chosen in the options wins over the system's.
        QTest::newRow("Chinese chosen, C.UTF-8") << "C.UTF-8|zh"
                                                 << "Vantrel_zh.qm"
                                                 << "qtbase_zh_CN.qm";
        QTest::newRow("English chosen, zh_CN") << "zh_CN.UTF-8|en"
                                               << "Vantrel_en.qm" << QString();
    }

    void installedProgramFindsItsCatalogues()
    {
        QFETCH(QString, locale);
        QFETCH(QString, program);
        QFETCH(QString, toolkit);

        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!toolkit.isEmpty() && !QFile::exists(qtFolder + "/" + toolkit))
            QSKIP("the toolkit's catalogues are not installed (qt6-translations-l10n)");

        // Started from a folder holding a catalogue of its own, which is not read.
        QTemporaryDir elsewhere;
        // "locale|choice": the language chosen in the settings store.
        const QString choice = locale.section('|', 1);
        // Cut only after the choice is taken: "C.UTF-8|zh" gives the choice "zh" and then the
        // locale "C.UTF-8". Without a bar the choice is empty and no settings are written.
        locale = locale.section('|', 0, 0);
        if (!choice.isEmpty())
            QSettings(elsewhere.filePath(".config/Quenby/Vantrel.conf"), QSettings::IniFormat)
                .setValue("language", choice);
        QVERIFY(QDir(elsewhere.path()).mkpath("trlocale"));
        // The decoy bears the very name the row expects, so only the folder in the printed path
        // tells the two apart.
        QVERIFY(QFile::copy(installed("share/vantrel/translations/Vantrel_en.qm"),
                            elsewhere.filePath("trlocale/" + program)));
        QProcess vantrel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", locale);
        // LC_ALL overrides LANG and the other LC_ variables, so the tester's own locale cannot
        // decide the row.
        env.insert("LC_ALL", locale);
        env.insert("HOME", elsewhere.path());
        // If set, it would take the place of .config under HOME, and the language written above
        // would not be found.
        env.remove("XDG_CONFIG_HOME");
        vantrel.setProcessEnvironment(env);
        vantrel.setWorkingDirectory(elsewhere.path());
        vantrel.start(installed("bin/vantrel"), {"--catalogues"});
        QVERIFY(vantrel.waitForFinished(30000));
        QCOMPARE(vantrel.exitCode(), 0);

        // The whole output is compared, so an extra line fails too. Without a toolkit catalogue
        // the second line reads "toolkit: none".
        const QString expected =
            "program: " + installed("share/vantrel/translations/" + program) +
            "\ntoolkit: " + (toolkit.isEmpty() ? QString("none") : qtFolder + "/" + toolkit) + "\n";
        QCOMPARE(QString::fromLocal8Bit(vantrel.readAllStandardOutput()), expected);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
