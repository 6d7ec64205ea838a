#include "support/gcodeprobe.h"
#include "window/about.h"
#include "window/grbldialog.h"
#include "window/options.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9fff}]"));

// Every caption a form shows: titles, labels, buttons, group boxes and headers.
QStringList captions(QWidget *top)
{
    QStringList out{top->windowTitle()};
    for (QLabel *label : top->findChildren<QLabel *>())
        out << label->text();
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
        out << button->text();
    for (QGroupBox *box : top->findChildren<QGroupBox *>())
        out << box->title();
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

    void install(const QString &language)
    {
        translator = std::make_unique<QTranslator>();
        QVERIFY2(translator->load("Vantrel_" + language, QDir::currentPath() + "/trlocale"),
                 qPrintable(QDir::currentPath()));
        QCoreApplication::installTranslator(translator.get());
    }

    // The three dialogs, built after the catalogue is installed.
    static std::vector<std::unique_ptr<QWidget>> dialogs(GCodeProbe &gcode)
    {
        std::vector<std::unique_ptr<QWidget>> out;
        out.push_back(std::make_unique<Options>(nullptr));
        out.push_back(std::make_unique<GrblDialog>(nullptr, &gcode));
        out.push_back(std::make_unique<About>(nullptr));
        return out;
    }

private slots:
    void cleanup()
    {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }

    void untranslatedFormsAreChinese()
    {
        GCodeProbe gcode;
        Options options(nullptr);
        QVERIFY(captions(&options).join('\n').contains(chinese));
    }

    void englishCatalogueLeavesNoChineseCaption()
    {
        install("en");
        GCodeProbe gcode;
        for (const auto &dialog : dialogs(gcode))
            for (const QString &caption : captions(dialog.get()))
                QVERIFY2(!caption.contains(chinese),
                         qPrintable(dialog->objectName() + ": " + caption));
        Options options(nullptr);
        QCOMPARE(options.findChild<QGroupBox *>("groupBoxAxis")->title(),
                 QString("Invert axis direction"));
    }

    void chineseCatalogueRendersRunTimeTexts()
    {
        install("zh");
        GCodeProbe gcode;
        GrblDialog grbl(nullptr, &gcode);
        QCOMPARE(grbl.windowTitle(), QString("Grbl 设置"));
        QTableWidget *table = grbl.findChild<QTableWidget *>("table");
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("数值"));
        QCOMPARE(Options(nullptr).windowTitle(), QString("选项"));
        About about(nullptr);
        QVERIFY(about.findChild<QLabel *>("labelProductAndVersion")->text().contains(chinese));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
