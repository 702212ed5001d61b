#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The fuzz targets: each parser of outside input run on arbitrary bytes, with a property that must hold
// besides not crashing (what is written reads back the same, an import is a fixed point, the words agree
// with the figures, the parse stays within a time bound that grows with the input). The same bodies run
// under libFuzzer (fuzz/main) and in the test that replays the seed corpus and every saved finding.
class TFuzzTargets
{
public:
    struct TTarget
    {
        const char *Name;
        void (*Run)(const uint8_t *data, size_t size);
    };
    // A property that does not hold for the input.
    class TFailure : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static const QList<TTarget> &All();
    static const TTarget *Find(const QString &name);

    // Once per process, before any target runs: the application object (offscreen unless a platform is
    // set), a private settings folder and home, a comma as the decimal separator.
    static void Prepare(int &argc, char **argv);
    // A folder of this process for the files a target writes.
    static QString Scratch();

    // Throws TFailure naming what did not hold.
    static void Check(bool condition, const QString &what);
    // The processor time this thread spends from the clock's making: waiting for a busy machine's processor
    // or for the disk does not count, a loop that goes round and round does.
    class TClock
    {
    public:
        TClock();
        qint64 ElapsedMs() const;

    private:
        qint64 FStartNs;
    };

    // A parse of size bytes may take a second of processor time plus a millisecond per kilobyte, sanitizers and
    // all: far more than any parser here needs, far less than a loop that goes quadratic on a large input.
    static void CheckTime(qint64 elapsedMs, size_t size);
};

// The targets, one unit each.
void FuzzProfile(const uint8_t *data, size_t size);
void FuzzDocument(const uint8_t *data, size_t size);
void FuzzRegistry(const uint8_t *data, size_t size);
void FuzzExchange(const uint8_t *data, size_t size);
void FuzzAmount(const uint8_t *data, size_t size);
void FuzzMaskEdit(const uint8_t *data, size_t size);
void FuzzBankDirectory(const uint8_t *data, size_t size);
