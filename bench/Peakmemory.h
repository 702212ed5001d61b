#pragma once

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

// Peak memory of a step: the growth of the resident set over it, the kernel's peak (VmHWM) being reset
// through /proc/self/clear_refs before the step.

// A "kB" field of /proc/self/status ("VmRSS", "VmHWM"), or 0 where it cannot be read.
inline qint64 StatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Sets the peak to what is resident now, and returns that.
inline qint64 ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    return StatusKb("VmRSS");
}

// Times step once per iteration, after an untimed prepare, and reports the largest growth of the resident
// set over a step with the size of the file it works on.
template <class Prepare, class Step>
void MeasurePeak(benchmark::State &state, qsizetype fileSize, Prepare prepare, Step step)
{
    qint64 peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        const qint64 before = ResetPeak();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        peakKb = qMax(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(fileSize) / (1024 * 1024);
    state.counters["peak_MB"] = double(peakKb) / 1024;
}
