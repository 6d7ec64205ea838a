/*
 * Compares the committed translation catalogues with the texts in the sources and checks the
 * quality of each translation. readCatalogue turns a .ts file into a list of Entry values, and
 * both main tests work on such lists. The first runs lupdate into a temporary file and compares
 * keys in both directions; the second goes through each committed entry and gathers faults before
 * it fails. The last test proves readCatalogue itself on a small sample. The build has to supply
 * VANTREL_SOURCE_DIR and LUPDATE_PATH as string literals.
 */
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// The catalogue sources as committed: every translatable text of the program has
// a finished, plausible translation in both, so a new tr() text that nobody has
// translated yet fails here rather than showing up untranslated on the screen.

namespace {

const QString sourceDir = QStringLiteral(VANTREL_SOURCE_DIR);
// Covers CJK punctuation, the ideographs and the full-width forms, so a single full-width comma
// already counts as Chinese.
const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-"
                                                "\\x{ffef}]"));

struct Entry
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    QString type; // "unfinished", "vanished", "obsolete" or empty
    // One text for an ordinary message, one for each plural form when numerus is set.
    QStringList forms;

    // Identifies a message: the same source in two contexts, or with two comments, gives two keys,
    // as in "GCode | a".
    QString key() const
    {
        return context + " | " + source + (comment.isEmpty() ? "" : " | " + comment);
    }
};

// A file that cannot be opened gives an empty list, and a malformed one gives the entries read up
// to the error. Both only warn, so callers have to check that the list is not empty.
QList<Entry> readCatalogue(const QString &path)
{
    QList<Entry> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s", qPrintable(path));
        return out;
    }
    QXmlStreamReader xml(&file);
    // Kept outside the loop because a context is named once and holds for the messages that follow
    // it.
    QString context;
    Entry entry;
    // atEnd() also turns true after a parse error, so a broken file ends the loop.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starting afresh keeps a comment of the previous message from leaking into one that
            // has none.
            entry = Entry{};
            entry.context = context;
            entry.numerus = xml.attributes().value("numerus") == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The attribute has to be read first, since reading the text moves the reader past
            // this element.
            entry.type = xml.attributes().value("type").toString();
            if (!entry.numerus)
                entry.forms << xml.readElementText();
            else
                while (xml.readNextStartElement())
                    entry.forms << xml.readElementText();
            // The entry is stored at its translation, so source and comment have to come before it
            // within the message.
            out << entry;
        }
    }
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return out;
}

// Catalogue name, expected number of plural forms (English two, Chinese one).
void addCatalogueRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pluralForms");
    QTest::newRow("english") << "en" << 2;
    QTest::newRow("chinese") << "zh" << 1;
}

QString cataloguePath(const QString &language)
{
    return sourceDir + "/resources/translations/Vantrel_" + language + ".ts";
}

// Sorted, because a translation may change the order: "%1 of %2" and "%2: %1" give the same list.
// A placeholder used twice has to appear twice.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    QStringList out;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

QString leadingSpace(const QString &text)
{
    // The length lost by stripping is the length of the run: "  ab" shrinks from 4 to 2, so the
    // first 2 characters are returned.
    return text.left(text.size() - QString(text).remove(QRegularExpression("^\\s+")).size());
}

QString trailingSpace(const QString &text)
{
    return text.right(text.size() - QString(text).remove(QRegularExpression("\\s+$")).size());
}

// The punctuation mark that closes a text, with the full-width Chinese marks taken
// as their ASCII counterparts; anything else (letters, brackets, quotes) gives none.
QString closingMark(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QChar last = trimmed.back();
    // The ellipsis character maps to a full stop, so a source ending in three dots matches a
    // translation ending in that one character.
    static const QMap<QChar, QChar> fullWidth{{QChar(0xff1a), ':'}, {QChar(0x3002), '.'},
                                              {QChar(0x2026), '.'}, {QChar(0xff1f), '?'},
                                              {QChar(0xff01), '!'}, {QChar(0xff0c), ','}};
    // A character without an entry in the map stands for itself.
    const QChar mark = fullWidth.value(last, last);
    return QString(":.?!;,").contains(mark) ? QString(mark) : QString();
}

// A source that a Chinese reader needs rendered: Chinese itself, or English words
// beyond the product and firmware names and unit abbreviations.
bool needsChinese(const QString &source)
{
    if (source.contains(chinese))
        return true;
    // Runs of three or more letters count as words, so "mm" needs no translation, and neither does
    // "Grbl 1.1", whose only word is a known name.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QStringList names{"Vantrel", "Grbl", "GRBL"};
    for (auto it = word.globalMatch(source); it.hasNext();)
        if (!names.contains(it.next().captured()))
            return true;
    return false;
}

} // namespace

class TestCatalogueTexts : public QObject
{
    Q_OBJECT

private slots:
    // Both catalogues hold exactly the texts that lupdate finds in the sources
    // today: none missing (a new tr() text), none left over (a text since removed).
    void cataloguesMatchTheSources_data() { addCatalogueRows(); }
    void cataloguesMatchTheSources()
    {
        QFETCH(QString, language);
        QTemporaryDir dir;
        const QString scanned = dir.filePath("scan_" + language + ".ts");
        QProcess lupdate;
        // Merged so that the failure message below also carries what lupdate wrote to its error
        // output.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(LUPDATE_PATH),
                      {"-locations", "none", "-no-obsolete", sourceDir + "/src", "-ts", scanned});
        // Also returns false when the program could not be started, and errorString() then says
        // why.
        QVERIFY2(lupdate.waitForFinished(60000), qPrintable(lupdate.errorString()));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        QStringList found, committed;
        for (const Entry &e : readCatalogue(scanned))
            found << e.key();
        for (const Entry &e : readCatalogue(cataloguePath(language)))
            committed << e.key();
        // Without this an unreadable scan would show up as every committed text being left over.
        QVERIFY(!found.isEmpty());
        QStringList missing, leftOver;
        for (const QString &key : found)
            if (!committed.contains(key))
                missing << key;
        for (const QString &key : committed)
            if (!found.contains(key))
                leftOver << key;
        // Every difference is listed before the check that fails, so one run shows all there is to
        // update.
        for (const QString &key : missing)
            qWarning("not in the catalogue: %s", qPrintable(key));
        for (const QString &key : leftOver)
            qWarning("no longer in the sources: %s", qPrintable(key));
        QVERIFY2(missing.isEmpty() && leftOver.isEmpty(),
                 "catalogue out of date: run scripts/update_translations.sh and translate");
        // The searches above do not notice a key that occurs twice on one side; the sizes do.
        QCOMPARE(committed.size(), found.size()); // no entry twice
    }

    // Every entry is finished, with every plural form of the language filled, and
    // keeps its source's placeholders, edge spaces and closing punctuation.
    void everyEntryIsTranslated_data() { addCatalogueRows(); }
    void everyEntryIsTranslated()
    {
        QFETCH(QString, language);
        QFETCH(int, pluralForms);
        const QList<Entry> entries = readCatalogue(cataloguePath(language));
        // With no entries the loop below would find no fault and the test would pass.
        QVERIFY(!entries.isEmpty());
        QStringList faults;
        for (const Entry &e : entries) {
            const auto fault = [&](const QString &what) {
                faults << e.key() + ": " + what;
            };
            if (!e.type.isEmpty())
                fault("marked " + e.type);
            // An English plural message needs two forms and a Chinese one a single form; other
            // messages have exactly one text.
            if (e.forms.size() != (e.numerus ? pluralForms : 1))
                fault(QString("%1 form(s)").arg(e.forms.size()));
            for (const QString &t : e.forms) {
                // The remaining checks are skipped for an empty text, as they would only repeat
                // the same fault in other words.
                if (t.isEmpty()) {
                    fault("empty translation");
                    continue;
                }
                if (placeholders(t) != placeholders(e.source))
                    fault("placeholders differ: " + t);
                if (leadingSpace(t) != leadingSpace(e.source) ||
                    trailingSpace(t) != trailingSpace(e.source))
                    fault("edge spaces differ: '" + t + "'");
                if (closingMark(t) != closingMark(e.source))
                    fault("closing mark differs: " + t);
                if (language == "en" && t.contains(chinese))
                    fault("Chinese left in English: " + t);
                // Sources made up of names, units or numbers may stay as they are in the Chinese
                // catalogue.
                if (language == "zh" && needsChinese(e.source) && !t.contains(chinese))
                    fault("not rendered in Chinese: " + t);
            }
        }
        for (const QString &f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faulty entries").arg(faults.size())));
    }

    // The reader sees the marks and plural forms the checks above depend on.
    void readerSeesUnfinishedAndPluralEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sample.ts");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first message is unfinished and has an empty text, the second has two plural forms,
        // which covers both branches of the translation reading.
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                   "<TS version=\"2.1\" language=\"en_US\"><context><name>GCode</name>"
                   "<message><source>a</source><translation type=\"unfinished\"></translation>"
                   "</message><message numerus=\"yes\"><source>%n line(s)</source>"
                   "<translation><numerusform>%n line</numerusform>"
                   "<numerusform>%n lines</numerusform></translation></message>"
                   "</context></TS>\n");
        // Closing writes out the buffered text before readCatalogue opens the file by its path.
        file.close();
        const QList<Entry> entries = readCatalogue(path);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].type, QString("unfinished"));
        QCOMPARE(entries[0].key(), QString("GCode | a"));
        QVERIFY(entries[1].numerus);
        QCOMPARE(entries[1].forms, QStringList({"%n line", "%n lines"}));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueTexts)
#include "tst_catalogue_texts.moc"
