/*
 * Builds the About dialog and looks its widgets up by object name, so renaming one in the dialog
 * breaks these tests.
 */
#include "window/about.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The about dialog shows the built-in pictures and closes with its one button.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void showsPicturesAndTexts()
    {
        About dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("About..."));
        QCOMPARE(dialog.size(), QSize(414, 214));
        for (const char *name : {"iconLabel", "label_iconZ"}) {
            const QLabel *label = dialog.findChild<QLabel *>(name);
            // findChild gives null when name or type does not match, so the pointer is tested
            // before the pixmap is asked for.
            QVERIFY2(label && !label->pixmap().isNull(), name);
        }
        QVERIFY(!dialog.findChild<QLabel *>("warrantyLabel")->text().isEmpty());
        QVERIFY(dialog.findChild<QLabel *>("labelProductAndVersion")->text().contains("Vantrel"));
    }

    void okAccepts()
    {
        About dialog(nullptr);
        auto *box = dialog.findChild<QDialogButtonBox *>("buttonBox");
        QCOMPARE(box->buttons().size(), 1);
        dialog.show();
        // click() runs the connected slots before it returns, so the result can be read without an
        // event loop.
        box->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
