// Storage without a window, on real SQLite files: URLs and the choice of database, the schema and
// its version, the journal's numbering, void marking and search, the counter's order store, and
// the faults made for real (full disk, damaged file, unwritable folder, two writers at once).
#include "tests/as_nobody.h"

#include "storage/connection.h"
#include "storage/customer_store.h"
#include "storage/journal.h"
#include "storage/order_store.h"
#include "storage/order_writer.h"
#include "storage/schema.h"
#include "storage/settings.h"
#include "storage/transaction.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

OrderLine line(const QString &description, const QString &quantity, const QString &price)
{
    OrderLine result;
    result.description = description;
    result.quantity = quantity;
    result.unitPrice = price;
    result.keyText = QStringLiteral("00-1-2");
    result.titles = QStringLiteral("Формат; Цвет");
    return result;
}

InvoiceDraft draft(const QString &uid, const QVector<OrderLine> &lines,
                   const QDateTime &created = QDateTime::currentDateTime())
{
    return {uid, created, QStringLiteral("стойка-1"), QStringLiteral("/tmp/t.xlsx"), lines, {}};
}

// Takes numbers in a loop as one counter would; the parent runs two of these at once.
int takeNumbers(const QString &url, const QString &who, int count)
{
    Connection connection;
    if (!connection.open(DatabaseUrl::parse(url), QStringLiteral("child"))) {
        fprintf(stderr, "%s\n", qPrintable(connection.errorText()));
        return 2;
    }
    Journal journal(connection);
    for (int i = 0; i < count; ++i)
        if (journal.storeInvoice(draft(who + QString::number(i),
                                       {line(who, QStringLiteral("1"), QStringLiteral("5"))}),
                                 1)
            == 0) {
            fprintf(stderr, "%s\n", qPrintable(connection.errorText()));
            return 3;
        }
    return 0;
}

} // namespace

class StorageTest : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> dir;
    QString file(const QString &name = QStringLiteral("shop.sqlite")) const
    {
        return dir->path() + QLatin1Char('/') + name;
    }

private slots:
    void init() { dir.reset(new QTemporaryDir); }

    void parsesUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("where"); // path, or host|port|user|password|database|options
        QTest::newRow("sqlite file")
            << "sqlite:///tmp/a.sqlite" << int(DatabaseUrl::Sqlite) << "/tmp/a.sqlite";
        QTest::newRow("sqlite, spaces encoded")
            << "sqlite:///tmp/my%20shop/a.sqlite" << int(DatabaseUrl::Sqlite)
            << "/tmp/my shop/a.sqlite";
        QTest::newRow("sqlite relative") << "sqlite://a.sqlite" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("sqlite folder") << "sqlite:///tmp/" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("postgres full")
            << "postgresql://kassa:s%3Acret@db.shop:5433/shop" << int(DatabaseUrl::Postgres)
            << "db.shop|5433|kassa|s:cret|shop|";
        QTest::newRow("postgres socket, current user")
            << "postgresql:///shop?host=/run/postgresql" << int(DatabaseUrl::Postgres)
            << "/run/postgresql|-1|||shop|";
        QTest::newRow("postgres scheme alias, options")
            << "postgres://u@h/db?sslmode=require&port=6000" << int(DatabaseUrl::Postgres)
            << "h|6000|u||db|sslmode=require";
        QTest::newRow("option value with ;, which Qt's driver turns into a blank")
            << "postgresql:///db?application_name=a;b" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("option key no libpq word")
            << "postgresql:///db?Bad-Key=1" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("no database name") << "postgresql://u@h/" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("bad port") << "postgresql:///db?port=x" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("other scheme") << "mysql://h/db" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("bare path") << "/tmp/a.sqlite" << int(DatabaseUrl::Invalid) << "";
        QTest::newRow("empty") << "" << int(DatabaseUrl::Invalid) << "";
    }
    void parsesUrls()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, where);
        const DatabaseUrl url = DatabaseUrl::parse(text);
        QCOMPARE(int(url.kind), kind);
        if (kind == DatabaseUrl::Invalid) {
            QVERIFY2(url.error.contains(QStringLiteral("не понят")), qPrintable(url.error));
            return;
        }
        if (kind == DatabaseUrl::Sqlite) {
            QCOMPARE(url.path, where);
            return;
        }
        const QString got
            = QStringList {url.host,     QString::number(url.port),         url.user, url.password,
                           url.database, url.options.join(QLatin1Char(','))}
                  .join(QLatin1Char('|'));
        QCOMPARE(got, where);
        QVERIFY2(url.password.isEmpty() || !url.display().contains(url.password),
                 "the password shows in messages");
    }

    void choosesDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected"); // a path; "default" for the data folder's file
        QTest::newRow("command line first")
            << QStringList {QStringLiteral("printcalc"), QStringLiteral("--database"),
                            QStringLiteral("sqlite:///a/b.sqlite")}
            << "sqlite:///c.sqlite"
            << "sqlite:///d.sqlite"
            << "/a/b.sqlite";
        QTest::newRow("option with =")
            << QStringList {QStringLiteral("printcalc"),
                            QStringLiteral("--database=sqlite:///e.sqlite")}
            << QStringLiteral("") << ""
            << "/e.sqlite";
        QTest::newRow("environment next")
            << QStringList {QStringLiteral("printcalc")} << QStringLiteral("sqlite:///c.sqlite")
            << "sqlite:///d.sqlite"
            << "/c.sqlite";
        QTest::newRow("settings file next") << QStringList {QStringLiteral("printcalc")}
                                            << QStringLiteral("") << "sqlite:///d.sqlite"
                                            << "/d.sqlite";
        QTest::newRow("default") << QStringList {QStringLiteral("printcalc")} << QStringLiteral("")
                                 << ""
                                 << "default";
    }
    void choosesDatabase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        qputenv("XDG_DATA_HOME", file(QStringLiteral("data")).toUtf8());
        qputenv("PRINTCALC_DATABASE", environment.toUtf8());
        Settings settings(file(QStringLiteral("printcalc.ini")));
        settings.setDatabaseUrl(configured);
        const DatabaseChoice choice = chooseDatabase(arguments, settings);
        qunsetenv("PRINTCALC_DATABASE");
        QCOMPARE(choice.url.path,
                 expected == QLatin1String("default")
                     ? file(QStringLiteral("data/printcalc/printcalc.sqlite"))
                     : expected);
    }

    void settingsFile()
    {
        qputenv("XDG_CONFIG_HOME", dir->path().toUtf8());
        QCOMPARE(Settings::defaultPath(), file(QStringLiteral("printcalc/printcalc.ini")));
        Settings settings;
        QCOMPARE(settings.counterName(), QSysInfo::machineHostName());
        QCOMPARE(settings.nextInvoiceNumber(), 1);
        settings.setCounterName(QStringLiteral("Стойка у окна"));
        settings.setNextInvoiceNumber(42);
        QVERIFY(settings.sync());
        const Settings again;
        QCOMPARE(again.counterName(), QStringLiteral("Стойка у окна"));
        QCOMPARE(again.nextInvoiceNumber(), 42);
    }

    void newerSchemaIsReadOnly()
    {
        {
            Connection connection;
            QVERIFY2(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")),
                     qPrintable(connection.errorText()));
            QCOMPARE(connection.schemaVersion(), latestSchemaVersion());
            QVERIFY(connection.writable());
            QVERIFY(Journal(connection)
                        .storeInvoice(draft(QStringLiteral("a"),
                                            {line(QStringLiteral("x"), QStringLiteral("1"),
                                                  QStringLiteral("2"))}),
                                      1)
                    == 1);
            QSqlQuery query(connection.database());
            QVERIFY(query.exec(QStringLiteral("UPDATE schema_version SET version = %1")
                                   .arg(latestSchemaVersion() + 1)));
        }
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        QVERIFY(!connection.writable());
        QCOMPARE(connection.fault(), StorageFault::NewerSchema);
        QVERIFY2(connection.errorText().contains(QString::number(latestSchemaVersion() + 1)),
                 qPrintable(connection.errorText()));
        Journal journal(connection);
        QCOMPARE(journal.storeInvoice(
                     draft(QStringLiteral("b"),
                           {line(QStringLiteral("y"), QStringLiteral("1"), QStringLiteral("2"))}),
                     1),
                 0);
        QCOMPARE(journal.find({}).size(), 1); // reading still works
    }

    // The shop's file, its companions and the counter's state are its user's alone, whatever
    // rights they had; a file kept read-only is not made writable.
    void filesKeptToTheirUser_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("made now") << 0 << 0600;
        QTest::newRow("readable by all") << 0644 << 0600;
        QTest::newRow("writable by the group") << 0664 << 0600;
        QTest::newRow("read-only for its user") << 0444 << 0400;
    }
    void filesKeptToTheirUser()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        const QString path = file();
        const auto rights = [](const QString &each) {
            const QFileDevice::Permissions p = QFileInfo(each).permissions();
            int mode = 0;
            for (const auto &[flag, bit] :
                 {std::pair {QFileDevice::ReadOwner, 0400},
                  std::pair {QFileDevice::WriteOwner, 0200},
                  std::pair {QFileDevice::ReadGroup, 040}, std::pair {QFileDevice::WriteGroup, 020},
                  std::pair {QFileDevice::ReadOther, 04}, std::pair {QFileDevice::WriteOther, 02}})
                mode |= p.testFlag(flag) ? bit : 0;
            return mode;
        };
        if (before != 0) {
            {
                Connection made;
                QVERIFY(made.open(DatabaseUrl::sqliteFile(path), QStringLiteral("t")));
            }
            QVERIFY(QFile::setPermissions(
                path,
                QFileDevice::Permissions((before & 0400 ? QFileDevice::ReadOwner : 0)
                                         | (before & 0200 ? QFileDevice::WriteOwner : 0)
                                         | (before & 040 ? QFileDevice::ReadGroup : 0)
                                         | (before & 020 ? QFileDevice::WriteGroup : 0)
                                         | (before & 04 ? QFileDevice::ReadOther : 0))));
        }
        {
            Connection connection;
            connection.open(DatabaseUrl::sqliteFile(path), QStringLiteral("t"));
            QCOMPARE(rights(path) & 0777, after);
            ProgramState state(path);
            QVERIFY(state.keepAuditHead(QStringLiteral("sqlite:///x"), {1, "ab"}));
            QCOMPARE(rights(state.path()), 0600);
        }
    }

    void transactionRollsBackUnlessCommitted()
    {
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        const auto count = [&] {
            QSqlQuery query(connection.database());
            query.exec(QStringLiteral("SELECT count(*) FROM invoice_counter"));
            return query.next() ? query.value(0).toInt() : -1;
        };
        {
            Transaction transaction(connection.database());
            QSqlQuery(connection.database())
                .exec(QStringLiteral("INSERT INTO invoice_counter VALUES (2, 5)"));
        }
        QCOMPARE(count(), 1);
        {
            Transaction transaction(connection.database());
            QSqlQuery(connection.database())
                .exec(QStringLiteral("INSERT INTO invoice_counter VALUES (2, 5)"));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(count(), 2);
    }

    void numbering()
    {
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        Journal journal(connection);
        const QVector<OrderLine> lines
            = {line(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"))};
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o1"), lines), 1), 1);
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o2"), lines), 1), 2);
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o1"), lines), 1), 1); // stored before
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o3"), lines), 40),
                 40); // settings say so
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o4"), lines), 1), 41);
        // The database itself never gives a number twice: the counter goes only forward.
        QSqlQuery query(connection.database());
        QVERIFY(!query.exec(QStringLiteral("UPDATE invoice_counter SET next_number = 2")));
        QVERIFY(query.exec(QStringLiteral("UPDATE invoice_counter SET next_number = 50")));
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o5"), lines), 1), 50);
    }

    // The same order stored again keeps its number: before any document it takes the lines
    // and documents it comes with (restored after a crash, or entered after waiting), after one
    // it stays as it was.
    void storedAgain_data()
    {
        QTest::addColumn<bool>("documentBefore");
        QTest::addColumn<bool>("documentAgain");
        QTest::addColumn<QString>("kept"); // the description the invoice keeps
        QTest::addColumn<int>("documents");
        QTest::newRow("no document yet") << false << false << "новая" << 0;
        QTest::newRow("no document yet, one comes with it") << false << true << "новая" << 1;
        QTest::newRow("a document made before") << true << false << "первая" << 1;
        QTest::newRow("a document before, one again") << true << true << "первая" << 1;
    }
    void storedAgain()
    {
        QFETCH(bool, documentBefore);
        QFETCH(bool, documentAgain);
        QFETCH(QString, kept);
        QFETCH(int, documents);
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        Journal journal(connection);
        const DocumentRecord pdf {QStringLiteral("pdf"), QDateTime::currentDateTime(), true};
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("o"),
                                            {line(QStringLiteral("первая"), QStringLiteral("1"),
                                                  QStringLiteral("1"))}),
                                      1),
                 1);
        if (documentBefore)
            QVERIFY(journal.addDocument(1, pdf));
        InvoiceDraft again
            = draft(QStringLiteral("o"),
                    {line(QStringLiteral("новая"), QStringLiteral("2"), QStringLiteral("3"))});
        if (documentAgain)
            again.documents.append(pdf);
        QCOMPARE(journal.storeInvoice(again, 1), 1);
        QCOMPARE(journal.storeInvoice(
                     draft(QStringLiteral("other"),
                           {line(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"))}),
                     1),
                 2); // the counter moved once for each order
        InvoiceRecord record;
        QVERIFY(journal.load(1, &record));
        QCOMPARE(record.lines.size(), 1);
        QCOMPARE(record.lines.first().description, kept);
        QCOMPARE(record.documents.size(), documents);
        QCOMPARE(record.summary.total, kept == QStringLiteral("новая") ? 7.08 : 1.18);
        JournalQuery words;
        words.words = kept;
        QCOMPARE(journal.find(words).size(), 1);
    }

    void totalsAndVoid_data()
    {
        QTest::addColumn<QVector<bool>>("documents"); // each document's success, in order
        QTest::addColumn<bool>("isVoid");
        QTest::newRow("failed") << QVector<bool> {false} << true;
        QTest::newRow("made") << QVector<bool> {true} << false;
        QTest::newRow("failed, then made") << QVector<bool> {false, true} << false;
        QTest::newRow("made, then a failed copy") << QVector<bool> {true, false} << false;
    }
    void totalsAndVoid()
    {
        QFETCH(QVector<bool>, documents);
        QFETCH(bool, isVoid);
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        Journal journal(connection);
        const int number = journal.storeInvoice(
            draft(QStringLiteral("o"),
                  {line(QStringLiteral("a"), QStringLiteral("3"), QStringLiteral("0,25")),
                   line(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("1 000")),
                   line(QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("5"))}),
            1);
        for (const bool succeeded : documents)
            QVERIFY(journal.addDocument(
                number, {QStringLiteral("pdf"), QDateTime::currentDateTime(), succeeded}));
        InvoiceRecord record;
        QVERIFY(journal.load(number, &record));
        QCOMPARE(record.summary.isVoid, isVoid);
        QCOMPARE(record.documents.size(), documents.size());
        QCOMPARE(record.summary.subtotal, 2000.75); // "x" counts 0, as the invoice counts it
        QCOMPARE(record.summary.tax, 360.14);
        QCOMPARE(record.summary.total, 2360.89);
        QCOMPARE(record.lines.size(), 3);
    }

    void search_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("everything, newest first") << "" << 0 << ""
                                                  << "" << QList<int> {3, 2, 1};
        QTest::newRow("word start, any case") << "ВИЗИТ" << 0 << ""
                                              << "" << QList<int> {3, 1};
        QTest::newRow("all words") << "визитки матов" << 0 << ""
                                   << "" << QList<int> {1};
        QTest::newRow("word in a later line") << "баннер" << 0 << ""
                                              << "" << QList<int> {2};
        QTest::newRow("no such word") << "плакат" << 0 << ""
                                      << "" << QList<int> {};
        QTest::newRow("number") << "" << 2 << ""
                                << "" << QList<int> {2};
        QTest::newRow("from a day") << "" << 0 << "2026-03-02"
                                    << "" << QList<int> {3, 2};
        QTest::newRow("to a day, inclusive") << "" << 0 << ""
                                             << "2026-03-02" << QList<int> {2, 1};
        QTest::newRow("words and dates") << "визитки" << 0 << "2026-03-02"
                                         << "2026-03-03" << QList<int> {3};
        QTest::newRow("the card's name") << "СБЕРБАНК" << 0 << ""
                                         << "" << QList<int> {2};
        QTest::newRow("the card's ИНН, its start") << "7707083" << 0 << ""
                                                   << "" << QList<int> {2};
        QTest::newRow("a word inside a name") << "банк" << 0 << ""
                                              << "" << QList<int> {};
    }
    void search()
    {
        QFETCH(QString, words);
        QFETCH(int, number);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, found);
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        Journal journal(connection);
        const auto day = [](int d) { return QDateTime(QDate(2026, 3, d), QTime(23, 59, 30)); };
        journal.storeInvoice(draft(QStringLiteral("1"),
                                   {line(QStringLiteral("Визитки 90х50; матовая"),
                                         QStringLiteral("1"), QStringLiteral("1"))},
                                   day(1)),
                             1);
        Customer card;
        card.kind = Customer::Organisation;
        card.shortName = QStringLiteral("ПАО Сбербанк");
        card.inn = QStringLiteral("7707083893");
        card.kpp = QStringLiteral("773601001");
        QCOMPARE(CustomerStore(connection).save(&card, QStringLiteral("стойка-1")),
                 CustomerSaveResult::Saved);
        InvoiceDraft second
            = draft(QStringLiteral("2"),
                    {line(QStringLiteral("Листовки"), QStringLiteral("1"), QStringLiteral("1")),
                     line(QStringLiteral("Баннер 3×1"), QStringLiteral("1"), QStringLiteral("1"))},
                    day(2));
        second.customer = card;
        journal.storeInvoice(second, 1);
        journal.storeInvoice(draft(QStringLiteral("3"),
                                   {line(QStringLiteral("визитки глянец"), QStringLiteral("1"),
                                         QStringLiteral("1"))},
                                   day(3)),
                             1);
        JournalQuery query;
        query.words = words;
        query.number = number;
        query.from = QDate::fromString(from, Qt::ISODate);
        query.to = QDate::fromString(to, Qt::ISODate);
        bool ok = false;
        QList<int> numbers;
        for (const InvoiceSummary &invoice : journal.find(query, &ok))
            numbers.append(invoice.number);
        QVERIFY2(ok, qPrintable(connection.errorText()));
        QCOMPARE(numbers, found);
    }

    // The counter's order: what the window hands over comes back exactly, in the table's order.
    void orderStoreKeepsEveryField()
    {
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")));
        OrderStore store(connection);
        OrderLine first
            = line(QStringLiteral("Визитки"), QStringLiteral("100"), QStringLiteral("4.5"));
        first.removalMarker = true;
        first.job = QJsonObject {{QStringLiteral("page"), QStringLiteral("sheet")},
                                 {QStringLiteral("q"), 3}};
        first.explanation = QStringLiteral("цена за лист\nформат A4");
        first.missingPrice = true;
        OrderChange change;
        change.uid = QStringLiteral("u");
        change.counter = QStringLiteral("c");
        change.at = QDateTime::currentDateTime();
        change.create = true;
        change.writes
            = {{1, 0, first},
               {2, 1, line(QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("1"))},
               {3, 2, line(QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("1"))}};
        QVERIFY(store.apply(change));
        // Line 2 removed, line 4 inserted at the top: the rest move down.
        OrderChange next;
        next.uid = QStringLiteral("u");
        next.at = change.at;
        next.removals = {2};
        next.writes = {{4, 0, line(QStringLiteral("d"), QStringLiteral("2"), QStringLiteral("2"))}};
        next.positions = {{1, 1}, {3, 2}};
        QVERIFY(store.apply(next));
        StoredOrder order;
        QVERIFY(store.load(QStringLiteral("u"), &order));
        QCOMPARE(order.lines.size(), 3);
        QCOMPARE(order.lines.at(0).description, QStringLiteral("d"));
        QVERIFY(order.lines.at(1) == first);
        QCOMPARE(order.lines.at(1).explanation, first.explanation);
        QCOMPARE(order.lines.at(1).missingPrice, true);
        QCOMPARE(order.lines.at(2).description, QStringLiteral("c"));
        QCOMPARE(store.unfinished(QStringLiteral("c"), {}).size(), 1);
        QCOMPARE(store.unfinished(QStringLiteral("c"), {QStringLiteral("u")}).size(), 0);
        QCOMPARE(store.unfinished(QStringLiteral("other counter"), {}).size(), 0);
        OrderChange clear;
        clear.uid = QStringLiteral("u");
        clear.at = change.at;
        clear.clearLines = true;
        QVERIFY(store.apply(clear));
        QCOMPARE(store.unfinished(QStringLiteral("c"), {}).size(), 0); // nothing left to offer
    }

    // A full disk, made real by SQLite's page limit: the change is kept, told once, and written
    // when there is room again, in order.
    void fullDiskKeepsChangesUntilThereIsRoom()
    {
        OrderWriter writer(file());
        QVERIFY(writer.isOpen());
        writer.setRetryInterval(50);
        QSignalSpy failed(&writer, &OrderWriter::storingFailed);
        QSignalSpy resumed(&writer, &OrderWriter::storingResumed);
        OrderChange change;
        change.uid = QStringLiteral("u");
        change.counter = QStringLiteral("c");
        change.at = QDateTime::currentDateTime();
        change.create = true;
        writer.submit(change);
        QVERIFY(writer.waitStored(5000));
        writer.runWithDatabase([](QSqlDatabase db) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA page_count"));
            query.next();
            const int pages = query.value(0).toInt();
            query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        });
        const QString big(4000, QLatin1Char('x'));
        for (int id = 1; id <= 30; ++id) {
            OrderChange more;
            more.uid = QStringLiteral("u");
            more.at = change.at;
            more.writes
                = {{id, id - 1,
                    line(big + QString::number(id), QStringLiteral("1"), QStringLiteral("1"))}};
            writer.submit(more);
        }
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("Диск заполнен")),
                 qPrintable(failed.first().first().toString()));
        QTest::qWait(200); // retries meanwhile tell nothing new
        QCOMPARE(failed.size(), 1);
        writer.runWithDatabase([](QSqlDatabase db) {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1000000"));
        });
        QTRY_COMPARE(resumed.size(), 1);
        QVERIFY(writer.waitStored(5000));
        StoredOrder order;
        QVERIFY(writer.load(QStringLiteral("u"), &order));
        QCOMPARE(order.lines.size(), 30);
        QCOMPARE(order.lines.last().description, big + QStringLiteral("30"));
    }

    void damagedFileIsMovedAside()
    {
        QFile damaged(file());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'z'));
        damaged.close();
        OrderWriter writer(file());
        QVERIFY2(writer.isOpen(), qPrintable(writer.openingError()));
        const QString aside = writer.movedAsideTo();
        QVERIFY2(aside.contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(aside));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(8192, 'z'));
        Connection connection;
        QVERIFY2(connection.open(DatabaseUrl::sqliteFile(file()), QStringLiteral("t")),
                 qPrintable(connection.errorText()));
        QCOMPARE(connection.schemaVersion(), latestSchemaVersion());
    }

    // Root writes anything, so the folder is tried by the `nobody` user in a child process.
    void unwritableFolderIsTold()
    {
        QDir(dir->path()).mkdir(QStringLiteral("locked"));
        QFile::setPermissions(file(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                  | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        QFile::setPermissions(dir->path(),
                              QFile::permissions(dir->path()) | QFile::ExeOther | QFile::ReadOther);
        const QString target = file(QStringLiteral("locked/sub/shop.sqlite"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STORAGE_TEST_CHILD"), QStringLiteral("unwritable"));
        environment.insert(QStringLiteral("STORAGE_TEST_URL"),
                           QStringLiteral("sqlite://") + target);
        AsNobody nobody;
        QVERIFY(nobody.start(child, environment));
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("недоступны для записи")), qPrintable(output));
    }

    void twoWritersTakeDistinctNumbers()
    {
        const QString url = QStringLiteral("sqlite://") + file();
        Connection connection;
        QVERIFY(connection.open(DatabaseUrl::parse(url), QStringLiteral("t")));
        QList<QProcess *> children;
        for (const QString &who : {QStringLiteral("a"), QStringLiteral("b")}) {
            auto *child = new QProcess(this);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("STORAGE_TEST_CHILD"), who);
            environment.insert(QStringLiteral("STORAGE_TEST_URL"), url);
            child->setProcessEnvironment(environment);
            children.append(child);
        }
        for (QProcess *child : children)
            child->start(QCoreApplication::applicationFilePath(), QStringList());
        for (QProcess *child : children) {
            QVERIFY(child->waitForFinished(60000));
            QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
        }
        JournalQuery all;
        all.limit = 0;
        QList<int> numbers;
        for (const InvoiceSummary &invoice : Journal(connection).find(all))
            numbers.prepend(invoice.number);
        QCOMPARE(numbers.size(), 60);
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), i + 1); // none lost, none twice
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("STORAGE_TEST_CHILD");
    const QString url = qEnvironmentVariable("STORAGE_TEST_URL");
    if (child == QLatin1String("unwritable")) {
        OrderWriter writer(DatabaseUrl::parse(url).path);
        fprintf(stdout, "%s\n", writer.openingError().toUtf8().constData());
        return writer.isOpen() ? 1 : 0;
    }
    if (!child.isEmpty())
        return takeNumbers(url, child, 30);
    StorageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_storage.moc"
