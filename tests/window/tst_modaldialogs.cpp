#include "support/jobfile.h"
#include "support/testenv.h"

#include "window/filechooser.h"
#include "window/questionasker.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The window's real seams to the operator, short of running them modally: the file
// dialog set up as it was left and what it keeps, and the box a question is asked
// in. (The window's tests answer through the seams themselves.)
class TestModalDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::isolateWindowSettings(); }

    void init() { testenv::clearWindowSettings(); }

    // A file chosen leaves its folder, its filter and the dialog's view for the next
    // time, in the store: the next start opens there.
    void fileChooserRemembers()
    {
        QTemporaryDir dir;
        const QString path = jobfile::write(dir.filePath("part.nc"), {"G0 X1"});
        const QString filters = QStringLiteral("G-code files (*.nc);;All files (*)");
        {
            DialogFileChooser chooser;
            QFileDialog dialog(nullptr, QString(), QString(), filters);
            chooser.prepare(dialog);
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            dialog.selectNameFilter("All files (*)");
            dialog.selectFile(path);
            QCOMPARE(chooser.take(dialog), path);
        }
        QSettings s;
        QCOMPARE(s.value("directory").toString(), dir.path());
        QCOMPARE(s.value("namefilter").toString(), QString("All files (*)"));
        QVERIFY(!s.value("fileopendialogstate").toByteArray().isEmpty());

        DialogFileChooser next;
        QFileDialog again(nullptr, QString(), QString(), filters);
        next.prepare(again);
        QCOMPARE(again.directory().absolutePath(), dir.path());
        QCOMPARE(again.selectedNameFilter(), QString("All files (*)"));
    }

    // The box answers Return with the default button and Escape with the escape
    // button the question names; a click with the button clicked.
    void questionBox_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on Yes
        QTest::addColumn<int>("answer");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(QMessageBox::No);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QMessageBox::Cancel);
        QTest::newRow("Yes clicked") << 0 << int(QMessageBox::Yes);
    }

    void questionBox()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        Question question;
        question.icon = QMessageBox::Question;
        question.text = "Zero here?";
        question.detail = "The job starts from the work zero.";
        question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::No;
        question.escapeButton = QMessageBox::Cancel;
        const auto box = MessageBoxAsker::messageBox(nullptr, question);
        QCOMPARE(box->text(), question.text);
        QCOMPARE(box->informativeText(), question.detail);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->standardButtons(), question.buttons);
        box->show();
        if (key)
            QTest::keyClick(box.get(), Qt::Key(key));
        else
            box->button(QMessageBox::Yes)->click();
        QCOMPARE(int(box->standardButton(box->clickedButton())), answer);
    }
};

QTEST_MAIN(TestModalDialogs)
#include "tst_modaldialogs.moc"
