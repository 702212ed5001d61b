// Every input of the fuzz targets' seed corpus and every finding saved by scripts/fuzz, run through its
// target on every test run: a fixed finding stays fixed, and the properties hold in a plain build too.
#include "fuzz/Tfuzztargets.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
    // Builds one row per file in the corpus and findings folders of each target, named
    // folder/target/file. Folders are listed by name, so the row order is stable. A target with no
    // findings folder adds no rows from that folder.
    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const TFuzzTargets::TTarget &target : TFuzzTargets::All()) {
            for (const char *folder : {"corpus", "findings"}) {
                // The source directory is a compile-time string literal, so files are read from
                // the checkout (for example fuzz/findings/<target name>), not from the build tree.
                const QDir dir(QStringLiteral(VEXILO_SOURCE_DIR "/fuzz/%1/%2")
                                   .arg(QLatin1String(folder), QLatin1String(target.Name)));
                for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
                    QTest::addRow("%s/%s/%s", folder, target.Name, qPrintable(file.fileName()))
                        << QString::fromLatin1(target.Name) << file.filePath();
                }
            }
        }
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        // A file that cannot be opened fails the row instead of being replayed as empty input.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A broken property arrives as TFailure and fails the row with its own message. An
        // Exception that reaches this point fails the row too, since escaping the target counts as
        // a finding.
        try {
            TFuzzTargets::Find(target)->Run(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                            size_t(bytes.size()));
        } catch (const TFuzzTargets::TFailure &failure) {
            QFAIL(failure.what());
        } catch (const Exception &e) {
            QFAIL(qPrintable(QStringLiteral("an exception escaped: ") + e.Message()));
        }
    }

    void everyTargetHasSeeds_data()
    {
        QTest::addColumn<QString>("target");
        for (const TFuzzTargets::TTarget &target : TFuzzTargets::All())
            QTest::newRow(target.Name) << QString::fromLatin1(target.Name);
    }

    // The findings folder may be empty, but each target needs at least one seed; otherwise replay
    // would run nothing for it and still pass.
    void everyTargetHasSeeds()
    {
        QFETCH(QString, target);
        const QDir dir(QStringLiteral(VEXILO_SOURCE_DIR "/fuzz/corpus/") + target);
        QVERIFY2(!dir.entryList(QDir::Files).isEmpty(), qPrintable(dir.path()));
    }
};

int main(int argc, char *argv[])
{
    // Runs before the test object is built and before QTest::qExec reads the same arguments.
    TFuzzTargets::Prepare(argc, argv);
    TestFuzzFindings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fuzzfindings.moc"
