#pragma once

#include <QLocale>

// The process's default locale set for a test's span, and the one before restored whatever the test's end.
class TDefaultLocale
{
public:
    explicit TDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~TDefaultLocale() { QLocale::setDefault(FKept); }
    TDefaultLocale(const TDefaultLocale &) = delete;
    TDefaultLocale &operator=(const TDefaultLocale &) = delete;

private:
    QLocale FKept;
};
