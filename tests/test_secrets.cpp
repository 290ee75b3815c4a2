// Secrets and the shop's files: a password never shown (messages, the shop's state, `--check`,
// the settings dialog), URL values that cannot add libpq keywords of their own (a real throwaway
// cluster), the settings file written only key by key, owner-only and only by the dialog, a file
// not in UTF-8 left alone, and invoice numbers past 2^31 after an upgrade from schema version 2.
#include "tests/pg_cluster.h"
#include "tests/program_run.h"

#include "dialogs/settings_dialog.h"
#include "documents/document_settings.h"
#include "storage/connection.h"
#include "storage/database_password.h"
#include "storage/journal.h"
#include "storage/order_store.h"
#include "storage/schema.h"
#include "storage/settings.h"
#include "storage/shop_link.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpServer>
#include <QtTest>

namespace {

const QFileDevice::Permissions NotOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;

InvoiceDraft draft(const QString &uid, const QString &description = QStringLiteral("Визитки"))
{
    OrderLine line;
    line.description = description;
    line.quantity = QStringLiteral("1");
    line.unitPrice = QStringLiteral("10");
    return {uid, QDateTime::currentDateTime(), QStringLiteral("окно"), QString(), {line}, {}};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A database as schema version 2 left it: the steps up to 2, nothing later.
bool makeVersion2(QSqlDatabase db, bool sqlite)
{
    QSqlQuery query(db);
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version > 2)
            break;
        QStringList statements = step.statements;
        statements += sqlite ? step.sqliteOnly : step.postgresOnly;
        for (const QString &statement : qAsConst(statements))
            if (!query.exec(statement))
                return false;
    }
    return query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"))
        && query.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (2)"));
}

} // namespace

class SecretsTest : public QObject
{
    Q_OBJECT

    PgCluster cluster;
    QScopedPointer<QTemporaryDir> dir;
    QString file(const QString &name) const { return dir->filePath(name); }
    QString clusterUrl(QString url) const { return url.replace(QLatin1String("DIR"), cluster.dir); }

    // The number a link takes for a new order, or -1 when none came.
    static qint64 take(ShopLink &link, const QString &uid, QString *error = nullptr)
    {
        qint64 number = -1;
        QObject context;
        link.storeInvoice(draft(uid), &context, [&](qint64 n, const QString &why) {
            number = n;
            if (error)
                *error = why;
        });
        return QTest::qWaitFor([&] { return number >= 0; }, 20000) ? number : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(cluster.start(), qPrintable(cluster.error));
        Connection connection;
        QVERIFY2(connection.open(DatabaseUrl::parse(cluster.url()), QStringLiteral("t")),
                 qPrintable(connection.errorText()));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(QStringLiteral("CREATE DATABASE shop3")));
    }
    void cleanupTestCase() { cluster.stop(); }
    void init()
    {
        dir.reset(new QTemporaryDir);
        qputenv("XDG_CONFIG_HOME", file(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", file(QStringLiteral("data")).toUtf8());
        // The password file goes to a home of the test's own.
        QDir().mkpath(file(QStringLiteral("home")));
        qputenv("HOME", file(QStringLiteral("home")).toUtf8());
    }

    // ---- the password is never shown ----

    void urlsShowStarsForThePassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the user part") << "postgresql://kassa:s3cr3t@server.shop.lan/shop"
                                          << "s3cr3t"
                                          << "postgresql://kassa:***@server.shop.lan/shop";
        QTest::newRow("in the query, the order kept")
            << "postgresql://kassa@server/shop?password=s3cr3t&sslmode=require"
            << "s3cr3t"
            << "postgresql://kassa@server/shop?password=***&sslmode=require";
        QTest::newRow("in both") << "postgresql://kassa:one@server/shop?password=two"
                                 << "two"
                                 << "postgresql://kassa:***@server/shop?password=***";
        QTest::newRow("malformed port") << "postgresql://kassa:s3cr3t@server:99999/shop"
                                        << "s3cr3t"
                                        << "postgresql://kassa:***@server:99999/shop";
        QTest::newRow("malformed parameter") << "postgresql://kassa:s3cr3t@server/shop?port=x"
                                             << "s3cr3t"
                                             << "postgresql://kassa:***@server/shop?port=x";
        QTest::newRow("a # in the password, not encoded")
            << "postgresql://kassa:se#cret@server/shop"
            << "se#cret"
            << "postgresql://kassa:***@server/shop";
        QTest::newRow("no database, password in the query")
            << "postgresql://kassa@server/?password=s3cr3t"
            << "s3cr3t"
            << "postgresql://kassa@server/?password=***";
    }
    void urlsShowStarsForThePassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        const DatabaseUrl url = DatabaseUrl::parse(text);
        QCOMPARE(url.display(), shown);
        if (url.isValid()) {
            QCOMPARE(url.password, password);
            return;
        }
        QVERIFY2(url.error.contains(shown) && !url.error.contains(password), qPrintable(url.error));
    }

    // What storage tells the window: the red notice's tooltip and the reason a document goes out
    // without a number.
    void shopProblemsShowNoPassword_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("told");
        QTest::newRow("server out of reach") << "postgresql://kassa:s3cr3t@/shop?host=/nonexistent"
                                             << "Нет связи";
        QTest::newRow("no such database") << "postgresql://printcalc:s3cr3t@/nosuch?host=DIR"
                                          << "нет базы";
        QTest::newRow("malformed") << "postgresql://kassa:s3cr3t@server:99999/shop"
                                   << "не понят";
        QTest::newRow("malformed, password in the query")
            << "postgresql://kassa@server/shop?port=x&password=s3cr3t"
            << "не понят";
    }
    void shopProblemsShowNoPassword()
    {
        QFETCH(QString, url);
        QFETCH(QString, told);
        ShopLink link(DatabaseUrl::parse(clusterUrl(url)), file(QStringLiteral("c.sqlite")),
                      file(QStringLiteral("p.ini")));
        QSignalSpy changes(&link, &ShopLink::reachabilityChanged);
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() > 0, 15000);
        QString error;
        QCOMPARE(take(link, QStringLiteral("o"), &error), 0);
        for (const QString &text : {link.problem(), error}) {
            QVERIFY2(text.contains(told) && text.contains(QStringLiteral("***")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("s3cr3t")), qPrintable(text));
        }
    }

    void checkShowsNoPassword_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("connected") << "postgresql://printcalc:s3cr3t@/shop?host=DIR" << 0
                                   << "База данных: postgresql://printcalc:***@/shop?host=DIR\n";
        // A URL typed on the command line that is not understood is a usage error.
        QTest::newRow("malformed") << "postgresql://kassa:s3cr3t@server:99999/shop" << 2
                                   << "«postgresql://kassa:***@server:99999/shop» не понят";
    }
    void checkShowsNoPassword()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(QString, said);
        const ProgramRun run
            = runProgram({QStringLiteral("--check"), QStringLiteral("--database"), clusterUrl(url)},
                         file(QStringLiteral("config")));
        QCOMPARE(run.status, status);
        const QString output = run.out + run.err;
        QVERIFY2(output.contains(clusterUrl(said)), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("s3cr3t")), qPrintable(output));
    }

    // ---- libpq's quoting: no value adds a keyword ----

    void valuesAreQuotedForLibpq_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "require"
                               << "'require'";
        QTest::newRow("blank and a keyword") << "x dbname=shop3"
                                             << "'x dbname=shop3'";
        QTest::newRow("quote") << "it's"
                               << "'it\\'s'";
        QTest::newRow("backslash") << "a\\b"
                                   << "'a\\\\b'";
        QTest::newRow("backslash before a quote") << "\\'"
                                                  << "'\\\\\\''";
        QTest::newRow("empty") << ""
                               << "''";
    }
    void valuesAreQuotedForLibpq()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(libpqQuoted(value), quoted);
    }

    void valuesCannotAddKeywords_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("application"); // what the server was told; empty: refused
        QTest::newRow("a keyword after a blank")
            << "postgresql://printcalc@/shop?host=DIR&application_name=x%20dbname=shop3"
            << "x dbname=shop3";
        QTest::newRow("a quote and a backslash")
            << "postgresql://printcalc@/shop?host=DIR&application_name=it%27s%5C%20dbname%3Dshop3"
            << "it's\\ dbname=shop3";
        QTest::newRow("in the password")
            << "postgresql://printcalc:x%27%20dbname%3D%27shop3@/shop?host=DIR&application_name=p"
            << "p";
        QTest::newRow("in the database's name, then its own keyword")
            << "postgresql://printcalc@/shop?host=DIR&dbname=shop%20dbname%3Dshop3"
            << "";
        QTest::newRow("a value libpq refuses")
            << "postgresql://printcalc@/shop?host=DIR&sslmode=disable%20dbname=shop3"
            << "";
    }
    void valuesCannotAddKeywords()
    {
        QFETCH(QString, url);
        QFETCH(QString, application);
        Connection connection;
        const bool opened
            = connection.open(DatabaseUrl::parse(clusterUrl(url)), QStringLiteral("t"));
        if (application.isEmpty()) {
            QVERIFY2(!opened, "connected to a database the URL does not name");
            return;
        }
        QVERIFY2(opened, qPrintable(connection.errorText()));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(QStringLiteral("SELECT current_database(), "
                                          "current_setting('application_name')")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("shop"));
        QCOMPARE(query.value(1).toString(), application);
    }

    // ---- the settings file is the shop's ----

    void settingsFileKeepsTheShopsLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("changes"); // "key=value", or "-key" to take it out
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("comments and other keys stay, a value changes in its line")
            << QByteArray("; the shop's file\n[counter]\n# at the window\nname=Old\nother=1\n")
            << QStringList {QStringLiteral("counter/name=Стойка")}
            << QByteArray("; the shop's file\n[counter]\n# at the window\nname=Стойка\nother=1\n");
        QTest::newRow("a new key after its section's last line")
            << QByteArray("[documents]\nvalidityDays=3\n\n[office]\nwarmup=false\n")
            << QStringList {QStringLiteral("documents/pdfFolder=/srv/pdf")}
            << QByteArray("[documents]\nvalidityDays=3\npdfFolder=/srv/pdf\n\n[office]\n"
                          "warmup=false\n");
        QTest::newRow("a new section at the end")
            << QByteArray("[office]\nwarmup=false\n")
            << QStringList {QStringLiteral("database/url=sqlite:///a.sqlite")}
            << QByteArray("[office]\nwarmup=false\n\n[database]\nurl=sqlite:///a.sqlite\n");
        QTest::newRow("the same value keeps the administrator's spelling")
            << QByteArray("[counter]\nname = Old  \n")
            << QStringList {QStringLiteral("counter/name=Old")}
            << QByteArray("[counter]\nname = Old  \n");
        QTest::newRow("a key taken out, with its continued lines")
            << QByteArray("[counter]\nname=Lo\\\nng\n; note\n")
            << QStringList {QStringLiteral("-counter/name")} << QByteArray("[counter]\n; note\n");
        QTest::newRow("Windows line ends stay")
            << QByteArray("[counter]\r\nname=Old\r\n")
            << QStringList {QStringLiteral("counter/name=New"),
                            QStringLiteral("documents/validityDays=7")}
            << QByteArray("[counter]\r\nname=New\r\n\r\n[documents]\r\nvalidityDays=7\r\n");
        QTest::newRow("a value QSettings quotes, into an empty file")
            << QByteArray()
            << QStringList {QStringLiteral("database/url=postgresql:///shop?host=/run")}
            << QByteArray("[database]\nurl=\"postgresql:///shop?host=/run\"\n");
    }
    void settingsFileKeepsTheShopsLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, changes);
        QFETCH(QByteArray, after);
        const QString path = file(QStringLiteral("printcalc.ini"));
        QVERIFY(writeFile(path, before));
        SettingsFile settings(path);
        for (const QString &change : qAsConst(changes))
            if (change.startsWith(QLatin1Char('-')))
                settings.remove(change.mid(1));
            else
                settings.setValue(change.section(QLatin1Char('='), 0, 0),
                                  change.section(QLatin1Char('='), 1));
        QVERIFY(settings.save());
        QCOMPARE(readFile(path), after);
        QCOMPARE(QFile::permissions(path) & NotOwner, QFileDevice::Permissions());
        QSettings reread(path, QSettings::IniFormat);
        reread.setIniCodec("UTF-8");
        for (const QString &change : qAsConst(changes))
            if (change.startsWith(QLatin1Char('-')))
                QVERIFY(!reread.contains(change.mid(1)));
            else
                QCOMPARE(reread.value(change.section(QLatin1Char('='), 0, 0)).toString(),
                         change.section(QLatin1Char('='), 1));
    }

    // Numbers taken never touch the settings file; the program's copy beside the counter's file
    // carries the numbering on when the database file is lost.
    void takingNumbersLeavesTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<QString>("problem");
        QTest::newRow("hand-edited, with a comment")
            << QByteArray("; set by the office\n[invoices]\nnext_number=1001\n") << qint64(1001)
            << "";
        QTest::newRow("Windows-1251 text: the built-in settings")
            << QByteArray("[counter]\nname=\xCA\xE0\xF1\xF1\xE0\n[invoices]\nnext_number=500\n")
            << qint64(1) << "строка 2";
        QTest::newRow("past 2^31")
            << QByteArray("[invoices]\nnext_number=3000000000\n") << qint64(3000000000) << "";
        QTest::newRow("no number")
            << QByteArray("[invoices]\nnext_number=много\n") << qint64(1) << "«много»";
        QTest::newRow("zero") << QByteArray("[invoices]\nnext_number=0\n") << qint64(1)
                              << "«0» — не номер от 1";
        QTest::newRow("below zero")
            << QByteArray("[invoices]\nnext_number=-5\n") << qint64(1) << "«-5» — не номер от 1";
        QTest::newRow("beyond 64 bits")
            << QByteArray("[invoices]\nnext_number=9223372036854775808\n") << qint64(1)
            << "«9223372036854775808»";
    }
    void takingNumbersLeavesTheSettingsFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(qint64, first);
        QFETCH(QString, problem);
        const QString path = file(QStringLiteral("printcalc.ini"));
        const QString shop = file(QStringLiteral("data/shop.sqlite"));
        QVERIFY(writeFile(path, settings));
        {
            ShopLink link(DatabaseUrl::sqliteFile(shop), shop, path);
            QCOMPARE(take(link, QStringLiteral("a")), first);
            QCOMPARE(take(link, QStringLiteral("b")), first + 1);
            QVERIFY(link.waitIdle(5000));
        }
        QCOMPARE(readFile(path), settings);
        QCOMPARE(QFile::permissions(path) & NotOwner, QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(ProgramState(shop).path(), file(QStringLiteral("data/state.ini")));
        QCOMPARE(ProgramState(shop).nextInvoiceNumber(), first + 2);
        if (problem.isEmpty())
            QCOMPARE(Settings(path).problem(), QString());
        else
            QVERIFY2(Settings(path).problem().contains(problem),
                     qPrintable(Settings(path).problem()));

        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(shop + suffix);
        ShopLink again(DatabaseUrl::sqliteFile(shop), shop, path);
        QCOMPARE(take(again, QStringLiteral("c")), first + 2);
        QVERIFY(again.waitIdle(5000));
        QCOMPARE(readFile(path), settings);
    }

    // Not UTF-8: nothing of it is used, and nothing writes it.
    void fileNotInUtf8IsLeftAlone()
    {
        const QByteArray bytes("; Windows-1251\n[requisites]\nname=\xD2\xE8\xEF\xEE\xE3\xF0"
                               "\xE0\xF4\xE8\xFF\n[counter]\nname=\xCA\xE0\xF1\xF1\xE0\n"
                               "[database]\nurl=sqlite:///srv/shop.sqlite\n");
        QVERIFY(writeFile(settingsFilePath(), bytes));
        Settings settings;
        QVERIFY2(settings.problem().contains(QStringLiteral("строка 3")),
                 qPrintable(settings.problem()));
        QCOMPARE(settings.counterName(), QSysInfo::machineHostName());
        QCOMPARE(settings.databaseUrl(), QString());
        QVERIFY(DocumentSettings::load().requisites == ShopRequisites::sample());
        settings.setCounterName(QStringLiteral("Касса"));
        QVERIFY(!settings.sync());
        QVERIFY(!DocumentSettings().save());

        SettingsDialog dialog;
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("labelSettingsProblem"));
        QCOMPARE(note->text(), settings.problem());
        QVERIFY(!note->isHidden());
        QVERIFY(!dialog.save());
        QCOMPARE(readFile(settingsFilePath()), bytes);
    }

    // ---- the settings dialog ----

    void passwordSplitAndJoined_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("password");
        QTest::newRow("user part") << "postgresql://kassa:s%3Acret@server/shop"
                                   << "postgresql://kassa:***@server/shop"
                                   << "s:cret";
        QTest::newRow("query") << "postgresql:///shop?host=/run/postgresql&password=s%26cret"
                               << "postgresql:///shop?host=/run/postgresql&password=***"
                               << "s&cret";
        QTest::newRow("a blank in a parameter stays encoded")
            << "postgresql://kassa:pw@server/shop?application_name=a%20b"
            << "postgresql://kassa:***@server/shop?application_name=a%20b"
            << "pw";
        QTest::newRow("none") << "postgresql://kassa@server/shop"
                              << "postgresql://kassa@server/shop"
                              << "";
        QTest::newRow("SQLite") << "sqlite:///tmp/a.sqlite"
                                << "sqlite:///tmp/a.sqlite"
                                << "";
    }
    void passwordSplitAndJoined()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, password);
        QString split;
        QCOMPARE(DatabaseUrl::withoutPassword(stored, &split), shown);
        QCOMPARE(split, password);
        const DatabaseUrl joined = DatabaseUrl::parse(DatabaseUrl::withPassword(shown, split));
        const DatabaseUrl original = DatabaseUrl::parse(stored);
        QCOMPARE(joined.password, original.password);
        QCOMPARE(joined.user, original.user);
        QCOMPARE(joined.host, original.host);
        QCOMPARE(joined.database, original.database);
        QCOMPARE(joined.options, original.options);
        QCOMPARE(joined.path, original.path);
    }

    void passwordEditedApart_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("saved");
        QTest::newRow("stars take the new password") << "postgresql://kassa:***@server/shop"
                                                     << "new"
                                                     << "postgresql://kassa:new@server/shop";
        QTest::newRow("emptied: no password") << "postgresql://kassa:***@server/shop"
                                              << ""
                                              << "postgresql://kassa@server/shop";
        QTest::newRow("added to a user, encoded") << "postgresql://kassa@server/shop"
                                                  << "p@ss:w"
                                                  << "postgresql://kassa:p%40ss:w@server/shop";
        QTest::newRow("added without a user: in the query")
            << "postgresql:///shop?host=/run/postgresql"
            << "s&cret"
            << "postgresql:///shop?host=/run/postgresql&password=s%26cret";
        QTest::newRow("stars in the query") << "postgresql:///shop?password=***&sslmode=require"
                                            << "x"
                                            << "postgresql:///shop?password=x&sslmode=require";
        QTest::newRow("typed into the URL: kept") << "postgresql://kassa:typed@server/shop"
                                                  << "other"
                                                  << "postgresql://kassa:typed@server/shop";
    }
    void passwordEditedApart()
    {
        QFETCH(QString, shown);
        QFETCH(QString, password);
        QFETCH(QString, saved);
        QCOMPARE(DatabaseUrl::withPassword(shown, password), saved);
        if (!saved.contains(QLatin1String("typed")))
            QCOMPARE(DatabaseUrl::parse(saved).password, password);
    }

    // The dialog shows *** in the URL and the password only in a field that hides it; "OK"
    // writes the file owner-only, the URL as it was unless a half of it was edited.
    void dialogEditsThePasswordApart()
    {
        const QByteArray url("postgresql://kassa:s%3Acret@server/shop?sslmode=require");
        QVERIFY(writeFile(settingsFilePath(), "; the shop's\n[database]\nurl=\"" + url + "\"\n"));
        {
            SettingsDialog dialog;
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditDatabaseUrl"));
            auto *password
                = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditDatabasePassword"));
            QCOMPARE(field->text(),
                     QStringLiteral("postgresql://kassa:***@server/shop?sslmode=require"));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QCOMPARE(password->text(), QStringLiteral("s:cret"));
            for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>())
                QVERIFY2(edit == password || !edit->text().contains(QStringLiteral("cret")),
                         qPrintable(edit->objectName()));
            QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("labelSettingsProblem"))->isHidden());
            QVERIFY(dialog.save());
        }
        // The password went to the password file; the settings keep the URL without it.
        const QByteArray saved = readFile(settingsFilePath());
        QVERIFY2(
            saved.startsWith(
                "; the "
                "shop's\n[database]\nurl=\"postgresql://kassa@server/shop?sslmode=require\"\n"),
            saved.constData());
        QVERIFY2(!saved.contains("cret"), saved.constData());
        QCOMPARE(readFile(file(QStringLiteral("home/.pgpass"))),
                 QByteArray("server:*:shop:kassa:s\\:cret\n"));
        QCOMPARE(QFile::permissions(settingsFilePath()) & NotOwner, QFileDevice::Permissions());

        SettingsDialog dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEditDatabasePassword"))
            ->setText(QStringLiteral("нов'ый пароль"));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        const DatabaseUrl written = DatabaseUrl::parse(Settings().databaseUrl());
        QCOMPARE(written.password, QString());
        QCOMPARE(written.user, QStringLiteral("kassa"));
        QCOMPARE(written.options, QStringList {QStringLiteral("sslmode=require")});
        QCOMPARE(QString::fromUtf8(readFile(file(QStringLiteral("home/.pgpass")))),
                 QStringLiteral("server:*:shop:kassa:нов'ый пароль\n"));
    }

    // An older settings file's password moves to the password file once: the URL loses it,
    // every other line stays, a line already there is not written twice and an older password
    // for the same login gives way.
    void passwordMovesOutOfTheSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("passwordsBefore");
        QTest::addColumn<QByteArray>("settingsAfter");
        QTest::addColumn<QByteArray>("passwordsAfter");
        const QByteArray rest("[counter]\nname=Стойка 1\n; a note\n");
        QTest::newRow("in the user part")
            << "[database]\nurl=postgresql://kassa:s%3Acret@server:5433/shop\n" + rest
            << QByteArray() << "[database]\nurl=postgresql://kassa@server:5433/shop\n" + rest
            << QByteArray("server:5433:shop:kassa:s\\:cret\n");
        QTest::newRow("in the query, through a socket")
            << "[database]\nurl=\"postgresql://printcalc@/shop?host=/run/pg&password=x\"\n" + rest
            << QByteArray()
            << "[database]\nurl=\"postgresql://printcalc@/shop?host=/run/pg\"\n" + rest
            << QByteArray("/run/pg:*:shop:printcalc:x\n");
        QTest::newRow("the same line there already")
            << "[database]\nurl=postgresql://kassa:pw@server/shop\n" + rest
            << QByteArray("server:*:shop:kassa:pw\n")
            << "[database]\nurl=postgresql://kassa@server/shop\n" + rest
            << QByteArray("server:*:shop:kassa:pw\n");
        QTest::newRow("an older password for the login")
            << "[database]\nurl=postgresql://kassa:new@server/shop\n" + rest
            << QByteArray("other:*:*:*:z\nserver:*:shop:kassa:old\n")
            << "[database]\nurl=postgresql://kassa@server/shop\n" + rest
            << QByteArray("other:*:*:*:z\nserver:*:shop:kassa:new\n");
        QTest::newRow("no password")
            << "[database]\nurl=postgresql://kassa@server/shop\n" + rest << QByteArray()
            << "[database]\nurl=postgresql://kassa@server/shop\n" + rest << QByteArray("(none)");
        QTest::newRow("SQLite") << "[database]\nurl=sqlite:///a:b@c/shop.sqlite\n" + rest
                                << QByteArray()
                                << "[database]\nurl=sqlite:///a:b@c/shop.sqlite\n" + rest
                                << QByteArray("(none)");
    }
    void passwordMovesOutOfTheSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, passwordsBefore);
        QFETCH(QByteArray, settingsAfter);
        QFETCH(QByteArray, passwordsAfter);
        const QString passwords = file(QStringLiteral("home/.pgpass"));
        QVERIFY(writeFile(settingsFilePath(), settings));
        if (!passwordsBefore.isEmpty())
            QVERIFY(writeFile(passwords, passwordsBefore));
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(movePasswordOutOfSettings(settingsFilePath()), QString());
            QCOMPARE(readFile(settingsFilePath()), settingsAfter);
            QCOMPARE(readFile(passwords), passwordsAfter);
        }
        if (passwordsAfter != "(none)")
            QCOMPARE(QFile::permissions(passwords) & NotOwner, QFileDevice::Permissions());
    }

    // libpq finds the moved password by itself: the counter connects with the URL left in the
    // settings, to a cluster that asks for the password, and --check shows no password.
    void movedPasswordStillConnects()
    {
        PgCluster guarded(QStringLiteral("тай:на"));
        QVERIFY2(guarded.start(), qPrintable(guarded.error));
        QVERIFY(writeFile(
            settingsFilePath(),
            "[database]\nurl=\""
                + guarded.url(QStringLiteral("printcalc"), QStringLiteral("тай%3Aна")).toUtf8()
                + "\"\n"));
        QCOMPARE(movePasswordOutOfSettings(settingsFilePath()), QString());
        QVERIFY(!readFile(settingsFilePath()).contains("тай"));
        Connection connection;
        QVERIFY2(
            connection.open(DatabaseUrl::parse(Settings().databaseUrl()), QStringLiteral("moved")),
            qPrintable(connection.errorText()));
        const ProgramRun check = runProgram({QStringLiteral("--check")});
        QCOMPARE(check.status, 0);
        QVERIFY2(check.out.contains(guarded.url()), qPrintable(check.out));
        QVERIFY(!check.out.contains(QStringLiteral("тай"))
                && !check.err.contains(QStringLiteral("тай")));
    }

    // Whatever a program writes while it runs (its standard output and error are its log) carries
    // no password: the command line, the window and the quoting service, with the password given
    // wrong and right, to a cluster that asks for it.
    void passwordNeverInTheLog_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // PASS: the password's place in the URL
        QTest::addColumn<int>("runMs"); // 0: until it ends by itself
        const QString counter = QStringLiteral("counter");
        const QString web = QStringLiteral("web");
        const auto words
            = [](const char *line) { return QString::fromUtf8(line).split(QLatin1Char(' ')); };
        QTest::newRow("check, wrong") << counter << words("--check --database PASS") << 0;
        QTest::newRow("orders list, wrong")
            << counter << words("--orders list --database PASS") << 0;
        QTest::newRow("journal list, right")
            << counter << words("--journal list --database RIGHT") << 0;
        QTest::newRow("the window, wrong") << counter << words("--database PASS") << 4000;
        QTest::newRow("the window, right") << counter << words("--database RIGHT") << 4000;
        QTest::newRow("web service, wrong")
            << web << words("--listen LISTEN --database PASS") << 4000;
        QTest::newRow("web service, right")
            << web << words("--listen LISTEN --database RIGHT") << 4000;
    }
    void passwordNeverInTheLog()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, runMs);
        static PgCluster guarded(QStringLiteral("тай:на"));
        if (guarded.dir.isEmpty())
            QVERIFY2(guarded.start(), qPrintable(guarded.error));
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString listen = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        for (QString &argument : arguments) {
            if (argument == QLatin1String("PASS"))
                argument = guarded.url(QStringLiteral("printcalc"), QStringLiteral("s3cr3t"));
            else if (argument == QLatin1String("RIGHT"))
                argument = guarded.url(QStringLiteral("printcalc"), QStringLiteral("тай%3Aна"));
            else if (argument == QLatin1String("LISTEN"))
                argument = listen;
        }
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("log-config")));
        environment.remove(QStringLiteral("PRINTCALC_DATABASE"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program == QLatin1String("web") ? QStringLiteral(PRINTCALC_WEB_PROGRAM)
                                                  : QStringLiteral(PRINTCALC_PROGRAM),
                  arguments);
        QVERIFY(run.waitForStarted());
        if (runMs == 0) {
            QVERIFY(run.waitForFinished(60000));
        } else {
            QVERIFY2(!run.waitForFinished(runMs), run.readAll().constData());
            // Ended as a logout ends it, so that the window's office goes with it.
            run.terminate();
            QVERIFY(run.waitForFinished(30000));
        }
        const QString log = QString::fromUtf8(run.readAll());
        for (const QString &secret : {QStringLiteral("s3cr3t"), QStringLiteral("тай"),
                                      QStringLiteral("%D1%82%D0%B0%D0%B9")})
            QVERIFY2(!log.contains(secret, Qt::CaseInsensitive), qPrintable(log));
    }

    // ---- numbers past 2^31 ----

    void upgradeKeepsRowsAndTakesBigNumbers_data()
    {
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("SQLite") << true;
        QTest::newRow("PostgreSQL") << false;
    }
    void upgradeKeepsRowsAndTakesBigNumbers()
    {
        QFETCH(bool, sqlite);
        DatabaseUrl url = DatabaseUrl::sqliteFile(file(QStringLiteral("v2.sqlite")));
        if (!sqlite) {
            Connection server;
            QVERIFY(server.open(DatabaseUrl::parse(cluster.url()), QStringLiteral("t")));
            QVERIFY(QSqlQuery(server.database()).exec(QStringLiteral("CREATE DATABASE v2")));
            url = DatabaseUrl::parse(
                QStringLiteral("postgresql://printcalc@/v2?host=%1").arg(cluster.dir));
        }
        const QString made = storedTime(QDateTime(QDate(2026, 3, 1), QTime(9, 15)));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), QStringLiteral("v2"));
            db.setDatabaseName(sqlite ? url.path : url.database);
            db.setHostName(url.host);
            db.setUserName(url.user);
            QVERIFY(db.open());
            QVERIFY(makeVersion2(db, sqlite));
            QSqlQuery query(db);
            QStringList rows = {
                QStringLiteral("UPDATE invoice_counter SET next_number = 5"),
                QStringLiteral("INSERT INTO invoice (number, order_uid, created, counter, "
                               "line_count, subtotal, tax, total, template_path, is_void, "
                               "search_text) VALUES (4, 'old', '%1', 'окно', 1, 10, 1.8, 11.8, "
                               "'', 0, 'Визитки')")
                    .arg(made),
                QStringLiteral("INSERT INTO invoice_line VALUES (4, 0, 'Визитки', '1', '10', "
                               "'', '', 0, '{}', '', 0, 0)"),
                QStringLiteral("INSERT INTO invoice_document VALUES (4, 'pdf', '%1', 1)").arg(made),
                QStringLiteral("INSERT INTO local_order (uid, counter, started, changed, state, "
                               "invoice_number) VALUES ('old', 'окно', '%1', '%1', 1, 4)")
                    .arg(made)};
            if (sqlite)
                rows.append(QStringLiteral(
                    "INSERT INTO invoice_search (rowid, search_text) VALUES (4, 'Визитки')"));
            for (const QString &row : qAsConst(rows))
                QVERIFY2(query.exec(row), qPrintable(query.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v2"));

        Connection connection;
        QVERIFY2(connection.open(url, QStringLiteral("t")), qPrintable(connection.errorText()));
        QCOMPARE(connection.schemaVersion(), latestSchemaVersion());
        Journal journal(connection);
        InvoiceRecord old;
        QVERIFY(journal.load(4, &old));
        QCOMPARE(old.summary.total, 11.8);
        QCOMPARE(old.lines.size(), 1);
        QCOMPARE(old.documents.size(), 1);
        StoredOrder order;
        QVERIFY(OrderStore(connection).load(QStringLiteral("old"), &order));
        QCOMPARE(order.invoiceNumber, qint64(4));

        const qint64 big = qint64(1) << 32;
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("big"), QStringLiteral("Баннер")), big),
                 big);
        QCOMPARE(journal.storeInvoice(draft(QStringLiteral("next")), 1), big + 1);
        QVERIFY(
            journal.addDocument(big, {QStringLiteral("pdf"), QDateTime::currentDateTime(), true}));
        InvoiceRecord record;
        QVERIFY2(journal.load(big, &record), qPrintable(connection.errorText()));
        QCOMPARE(record.summary.number, big);
        QCOMPARE(record.documents.size(), 1);
        QVERIFY(!record.summary.isVoid);
        JournalQuery query;
        query.words = QStringLiteral("баннер");
        QCOMPARE(journal.find(query).size(), 1);
        QCOMPARE(journal.find(query).first().number, big);
        query.words = QStringLiteral("визитки");
        QCOMPARE(journal.find(query).size(), 2); // the old invoice and "next"

        OrderChange change;
        change.at = QDateTime::currentDateTime();
        change.states.append({QStringLiteral("old"), OrderState::Numbered, big + 1});
        QVERIFY(OrderStore(connection).apply(change));
        QVERIFY(OrderStore(connection).load(QStringLiteral("old"), &order));
        QCOMPARE(order.invoiceNumber, big + 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SecretsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_secrets.moc"
