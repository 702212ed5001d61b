#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// A hang guard for code that must refuse a FIFO without opening it: should the code open it and wait for a
// writer after all, a writer comes after ten seconds, so the run ends and Rescued() tells the test it waited.
class TFifoGuard
{
public:
    explicit TFifoGuard(const QString &path)
        : FThread([this, name = QFile::encodeName(path)] {
              for (int i = 0; i < 100 && !FDone; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (FDone)
                  return;
              FRescued = true;
              const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
              if (writer >= 0)
                  ::close(writer);
          })
    {
    }
    ~TFifoGuard() { Stop(); }
    TFifoGuard(const TFifoGuard &) = delete;
    TFifoGuard &operator=(const TFifoGuard &) = delete;

    // Ends the guard once the code under test returned; whether it had to come to the rescue.
    bool Stop()
    {
        FDone = true;
        if (FThread.joinable())
            FThread.join();
        return FRescued;
    }

private:
    std::atomic<bool> FDone = false;
    std::atomic<bool> FRescued = false;
    std::thread FThread;
};
