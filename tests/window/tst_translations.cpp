/*
 * Builds the main window and its dialogs with no catalogue, with the English one and with the
 * Chinese one, and checks the language of the texts they show. A test that needs a catalogue
 * installs it before it constructs a form, so that texts set during construction pass through it.
 * The captions are then gathered from the widget tree and matched against a range of Chinese
 * characters. The translator is shared through a member, which is emptied after each test so that
 * no language carries over.
 */
#include "link/workerrequests.h"
#include "support/gcodeprobe.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"
#include "window/about.h"
#include "window/grbldialog.h"
#include "window/options.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// The pattern is not anchored, so one ideograph anywhere in a text matches. Full-width punctuation
// such as U+FF1A lies outside the range and does not count.
const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9fff}]"));

// Every caption a form shows: titles, labels, buttons, group boxes and headers.
QStringList captions(QWidget *top)
{
    // The searches below return descendants only, so the form's own title is added here.
    QStringList out{top->windowTitle()};
    for (QLabel *label : top->findChildren<QLabel *>())
        out << label->text();
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
        out << button->text();
    for (QGroupBox *box : top->findChildren<QGroupBox *>())
        out << box->title();
    for (QTabWidget *tabs : top->findChildren<QTabWidget *>())
        for (int t = 0; t < tabs->count(); ++t)
            out << tabs->tabText(t);
    for (QMenu *menu : top->findChildren<QMenu *>())
        out << menu->title();
    for (QAction *action : top->findChildren<QAction *>())
        out << action->text();
    // A column whose header was never set has a null item and is skipped.
    for (QTableWidget *table : top->findChildren<QTableWidget *>())
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c))
                out << table->horizontalHeaderItem(c)->text();
    return out;
}

} // namespace

// The catalogues built into trlocale/ below the working directory, as start-up
// finds them.
class TestTranslations : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTranslator> translator;

    // A failed load ends only this function: the test is marked as failed, yet its caller goes on
    // without the catalogue.
    void install(const QString &language)
    {
        translator = std::make_unique<QTranslator>();
        QVERIFY2(translator->load("Vantrel_" + language, QDir::currentPath() + "/trlocale"),
                 qPrintable(QDir::currentPath()));
        // The application does not take ownership, so the member keeps the translator alive.
        QCoreApplication::installTranslator(translator.get());
    }

    // The window and the three dialogs, built after the catalogue is installed.
    static std::vector<std::unique_ptr<QWidget>> forms(WorkerRequests &requests)
    {
        std::vector<std::unique_ptr<QWidget>> out;
        out.push_back(std::make_unique<MainWindowProbe>());
        out.push_back(std::make_unique<Options>(nullptr));
        out.push_back(std::make_unique<GrblDialog>(nullptr, requests));
        out.push_back(std::make_unique<About>(nullptr));
        return out;
    }

private slots:
    void initTestCase() { testenv::isolateHome(); }

    void cleanup()
    {
        // Null after a test that installed nothing.
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }

    void untranslatedFormsAreChinese()
    {
        GCodeProbe gcode;
        WorkerRequests requests(&gcode);
        // The returned vector lives until the loop ends, and requests, declared earlier, outlives
        // the forms. One Chinese caption per form is enough.
        for (const auto &form : forms(requests))
            QVERIFY2(captions(form.get()).join('\n').contains(chinese),
                     qPrintable(form->objectName()));
    }

    void englishCatalogueLeavesNoChineseCaption()
    {
        install("en");
        GCodeProbe gcode;
        WorkerRequests requests(&gcode);
        // Captions are checked singly, so a failure names the form and the text.
        for (const auto &form : forms(requests))
            for (const QString &caption : captions(form.get()))
                QVERIFY2(!caption.contains(chinese),
                         qPrintable(form->objectName() + ": " + caption));
        // Empty captions would pass the loop too; this proves that an English text really appears.
        Options options(nullptr);
        QCOMPARE(options.findChild<QGroupBox *>("groupBoxAxis")->title(),
                 QString("Invert axis direction"));
    }

    void chineseCatalogueRendersRunTimeTexts()
    {
        install("zh");
        GCodeProbe gcode;
        WorkerRequests requests(&gcode);
        GrblDialog grbl(nullptr, requests);
        QCOMPARE(grbl.windowTitle(), QString("Grbl 设置"));
        QTableWidget *table = grbl.findChild<QTableWidget *>("table");
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("数值"));
        QCOMPARE(Options(nullptr).windowTitle(), QString("选项"));
        About about(nullptr);
        QVERIFY(about.findChild<QLabel *>("labelProductAndVersion")->text().contains(chinese));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
