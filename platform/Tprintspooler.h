#pragma once

#include <QString>

// The system's print spooler: hands a finished PDF document to a printer as one job and tells whether the
// printer took it.
class TPrintSpooler
{
public:
    // Sends the PDF file to the printer as one job named title, in the given number of copies, and returns
    // the job's number. Throws Exception when the printer is unknown, stopped or not accepting jobs, or
    // when the spooler refuses the job; the message says which.
    static int Submit(const QString &printer, const QString &pdfFile, const QString &title, int copies = 1);
};
