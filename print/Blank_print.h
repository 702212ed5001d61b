#pragma once

#include "settings/Tregistryfont.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;
class QWidget;

// The printed payment order, form 0401060, on one A4 sheet: the layout of the paper form held as data, in
// millimetres, and one routine that paints it on any painter (printer, PDF file, preview). The classic
// edition (of 2000) and the current one (КПП, fields 101-110) are two such layouts; the routine paints either
// alike. A form is made for one print run, filled, printed and dropped.
class TQRListForm
{
public:
    enum class TEdition
    {
        Classic,
        Current
    };

    enum class TBandKind
    {
        PageHeader,
        Detail,
        Summary
    };

    struct TBand
    {
        QString Name;
        TBandKind Kind;
        double Height;
    };

    // A fixed caption: its text from its top-left corner, in its own font; its box is as large as the text.
    struct TLabel
    {
        QString Name;
        int Order;
        QString Text;
        double Left;
        double Top;
        QString FontName;
        double FontSize;
        bool Bold;
        bool Transparent;
    };

    enum class TShapeKind
    {
        Rectangle,
        HorizontalLine,
        VerticalLine
    };

    // A rule or the box of the form code. For a line, Box is the line itself (a zero height or width).
    struct TShape
    {
        QString Name;
        int Order;
        TShapeKind Kind;
        QRectF Box;
    };

    // A box of text in the report font. It never grows: what does not fit is cut at its edges, unless the
    // box shrinks the font until its widest line fits (for a value that is worthless cut, such as a UIN).
    struct TMemo
    {
        QString Name;
        int Order;
        QRectF Box;
        bool Centred;
        bool WordWrap;
        bool Transparent;
        QStringList Lines;
        bool ShrinkToWidth = false;
    };

    // The report's own settings: the font of the memos and the title of the print job.
    struct TReport
    {
        TPrintFont Font;
        QString Title;
    };

    static constexpr double PaperWidth = 210.0;
    static constexpr double PaperHeight = 297.0;
    static constexpr double Margin = 10.0;
    // The memos of the classic edition.
    static constexpr int MemoCount = 25;
    // The fields of the order, by its index: 0-23 the classic ones, then the payer's and payee's КПП (102,
    // 103), the payer's status (101) and the tax row 104-110.
    static constexpr int FieldCount = 34;

    explicit TQRListForm(TEdition edition = TEdition::Classic);

    TEdition Edition() const { return FEdition; }

    // QRMemo1 to QRMemo25 in the classic edition; the memos in the order of Memos in any edition.
    TMemo &QRMemo(int number);
    const TMemo &QRMemo(int number) const;
    // The memo that prints a field of the order in this edition; nullptr when the edition has no place for
    // it.
    TMemo *FieldMemo(int field);
    const TMemo *FieldMemo(int field) const;
    // The fields, by index, whose text does not fit their box in the report font: a line wider than the box,
    // or more rows than the box shows (a box that shrinks its text, more than it can shrink it and stay
    // legible). The page never prints them over a caption or another box, but cuts them.
    QList<int> OverfullFields() const;
    // Replaces a memo's lines with one text, split at its line breaks (CR LF, LF or CR).
    static QStringList SplitLines(const QString &text);

    // Where a band starts, in millimetres from the top of the sheet.
    double BandTop(TBandKind kind) const;

    // Paints the page. The painter's device units are dotsPerMm to the millimetre and sheetOrigin is the
    // corner of the sheet in those units.
    void Paint(QPainter &painter, const QPointF &sheetOrigin, double dotsPerMm) const;
    // Paints the page on a painter opened on a printer, a PDF writer or a preview, wherever that device
    // puts its origin.
    void PaintPage(QPainter &painter) const;

    // The functions below print this one form: they are those of several forms with this form alone.
    void WritePdf(QIODevice &device, int copies = 1) const;
    void ExportPdf(const QString &path, int copies = 1) const;
    void Print(QPrinter &printer, int copies = 1) const;
    void Preview(QWidget *parent) const;

    // Several forms printed as one document: a page each, in the order given, the whole run once per copy
    // (1, 2, 3, 1, 2, 3), so that each copy comes out of the printer in order. None of them takes an empty
    // list. The document and the print job are named JobTitle(forms).
    using TForms = QList<const TQRListForm *>;
    // The title of one form alone, "Платежные поручения (3)" for three.
    static QString JobTitle(const TForms &forms);
    // Writes the pages as a PDF document. Throws Exception.
    static void WritePdf(const TForms &forms, QIODevice &device, int copies = 1);
    // Writes the PDF file in one step: on failure an earlier file of that name is still there, whole, and
    // no part of the new one is left. Throws Exception.
    static void ExportPdf(const TForms &forms, const QString &path, int copies = 1);
    // Prints on the printer: a printer of the system gets one job; a printer set to a PDF file
    // gets that file. A single page in several copies is left to the printer to repeat. Throws Exception
    // when the job could not be handed over.
    static void Print(const TForms &forms, QPrinter &printer, int copies = 1);
    // Shows the pages in one preview window, maximised and captioned with the title, and returns when it is
    // closed or the application ends. The other windows stay usable meanwhile.
    static void Preview(const TForms &forms, QWidget *parent);

    // The printer that gets a print without the print dialog: the system's default one, else the first
    // one installed; "" when there is none.
    static QString SystemPrinter();
    // The colour of a stored colour number: 0x00BBGGRR, or 0x80000000 plus a system colour index.
    static QColor ColorOf(quint32 colorNumber);
    // The colour number of a plain colour: 0x00BBGGRR.
    static quint32 ColorNumber(const QColor &color);

    std::vector<TBand> Bands;
    std::vector<TLabel> Labels;
    std::vector<TShape> Shapes;
    std::vector<TMemo> Memos;
    TLabel QRLabelVersion;
    TReport QuickReport;

private:
    void MakeClassic();
    void MakeCurrent();

    TEdition FEdition;
    // The index in Memos of each field's memo, -1 for none.
    std::array<int, FieldCount> FFieldMemos;

    void PaintLabel(QPainter &painter, const TLabel &label, const QPointF &origin, double dotsPerMm) const;
    void PaintMemo(QPainter &painter, const TMemo &memo, const QPointF &origin, double dotsPerMm) const;
};
