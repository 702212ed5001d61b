/*
 * Prints or previews several order documents as one job. Every chosen file is read and laid out on
 * its own form first, and only after all of them have been read does the user choose print or
 * preview, confirm fields that do not fit, and pick a printer. Any file that cannot be read stops
 * the whole command before anything is printed. The orders' field texts are gathered along the way
 * so the caller can record what was actually printed.
 */
#include "app/Tmultiprint.h"

#include "app/Tbatchexport.h"
#include "document/Tfields.h"
#include "document/Tordercheck.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "print/Blank_print.h"
#include "settings/Teditionoptions.h"
#include "settings/Tregistryfont.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <vector>

QString TMultiPrint::Caption()
{
    return QStringLiteral("Vexilo - Печать нескольких поручений");
}

bool TMultiPrint::Run(QWidget *parent, const TPrintFont &font, TMode mode, TPrinted *printed)
{
    TDialogs &dialogs = TDialogs::Instance();
    const std::optional<QStringList> chosen =
        dialogs.OpenFileNames(parent, QStringLiteral("Печать нескольких поручений"), QString(),
                              QStringLiteral("Vexilo files (*.vxl);;All files (*)"));
    if (!chosen || chosen->isEmpty())
        return false;

    // Every document is read before anything is printed: half a month's orders on paper are worse than none.
    bool printCurrent = false;
    // A failure to read the edition options is ignored and leaves printCurrent false.
    try {
        printCurrent = TEditionOptions(TEditionOptions::EditionKey()).Current;
    } catch (...) {
    }
    // forms owns the laid-out forms, while pages holds plain pointers to them for printing; each
    // unique_ptr keeps its form at one address as the vector grows, so those pointers stay valid
    // until the function returns.
    std::vector<std::unique_ptr<TQRListForm>> forms;
    TQRListForm::TForms pages;
    QStringList cut;
    QList<TClientBankExchange::TOrder> orders;
    for (const QString &path : *chosen) {
        std::array<QString, TBlankFields::FieldCount> texts;
        TBlankFields::TCurrentTexts current;
        // An empty error text means the file was read.
        if (const QString error = TBatchExport::ReadOrder(path, texts, &current); !error.isEmpty()) {
            dialogs.MessageBox(parent,
                               QStringLiteral("Документ не прочитан, ничего не напечатано.\n\n") + error,
                               Caption(), TMsgIcon::Error, TMsgButton::Ok);
            return false;
        }
        TBlankFields order(texts, &current);
        order.PrintCurrent = printCurrent;
        // Only the first OrderFieldCount fields go into the order kept for the printed record.
        TClientBankExchange::TOrder &value = orders.emplace_back();
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            value[i] = order.GetFieldText(i);
        forms.push_back(std::make_unique<TQRListForm>(order.Edition()));
        order.FillForm(*forms.back(), font);
        pages.append(forms.back().get());
        // Each fit problem is prefixed with the file's native path so that the single warning
        // shown later names the document it belongs to.
        for (const QString &problem : TOrderCheck(order, {}).FitProblems(font))
            cut.append(QDir::toNativeSeparators(path) + QStringLiteral(": ") + problem);
    }

    if (mode == TMode::Ask) {
        const TMsgButton answer = dialogs.MessageBox(
            parent,
            QStringLiteral("Прочитано поручений: %1.\n\nДа - напечатать их, Нет - открыть предварительный "
                           "просмотр.")
                .arg(pages.size()),
            Caption(), TMsgIcon::Question, TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel);
        if (answer == TMsgButton::Cancel)
            return false;
        // Yes means print and No means preview; Cancel has already returned.
        mode = answer == TMsgButton::Yes ? TMode::Print : TMode::Preview;
    }

    try {
        if (mode == TMode::Preview) {
            TQRListForm::Preview(pages, parent);
            // A preview returns true but leaves printed untouched, since nothing reached a
            // printer.
            return true;
        }
        // Once for the whole job, before the dialog: a field the form cuts would reach the bank cut.
        if (!cut.isEmpty() &&
            dialogs.MessageBox(
                parent,
                QStringLiteral(
                    "Текст этих полей не помещается в бланк и будет напечатан не полностью:\n\n%1\n\n"
                    "Печатать?")
                    .arg(cut.join(QLatin1Char('\n'))),
                Caption(), TMsgIcon::Warning, TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(TQRListForm::JobTitle(pages));
        // When no printer is installed, the user is only informed and the print dialog still
        // opens, because printing to a PDF file remains possible.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            dialogs.MessageBox(parent,
                               QStringLiteral("В системе не установлен ни один принтер: поручения можно "
                                              "напечатать только в файл PDF."),
                               QStringLiteral("Vexilo - Нет принтера"), TMsgIcon::Information,
                               TMsgButton::Ok);
        const std::optional<int> copies = dialogs.PrintDialog(parent, printer);
        if (!copies)
            return false;
        // The copies are the job's own, collated: the printer makes one of each.
        printer.setCopyCount(1);
        // Whether the chosen output is a PDF file is kept for the printed record.
        const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
        TQRListForm::Print(pages, printer, *copies);
        // printed is filled only after Print has returned; an Exception thrown from Print skips
        // this and shows the error box instead.
        if (printed)
            *printed = {orders, pdf};
        return true;
    } catch (const Exception &e) {
        dialogs.MessageBox(parent, QStringLiteral("Поручения не напечатаны: ") + e.Message(),
                           QStringLiteral("Vexilo - Ошибка печати!"), TMsgIcon::Error, TMsgButton::Ok);
    }
    return false;
}
