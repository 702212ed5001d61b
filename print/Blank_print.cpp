#include "print/Blank_print.h"

#include "platform/Exception.h"
#include "platform/Tfontmap.h"
#include "platform/Tprintspooler.h"

#include <QDir>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <variant>

namespace {

const QString DialogFace = QStringLiteral("MS Sans Serif");
const QString Arial = QStringLiteral("Arial");
constexpr double PointsPerMm = 72.0 / 25.4;

// The classic colours of the system colour indexes. Paper has no desktop theme: window text is black on it
// whatever the screen shows.
constexpr std::array<QRgb, 31> SystemColors = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};

// A font of the given size in points for a painter whose device has dotsPerMm units to the millimetre,
// whatever resolution the device itself reports.
QFont DeviceFont(QFont font, double pointSize, const QPainter &painter, double dotsPerMm)
{
    const double devicePointsPerDot = 72.0 / painter.device()->logicalDpiY();
    font.setPointSizeF(pointSize / PointsPerMm * dotsPerMm * devicePointsPerDot);
    // Glyph widths must not follow a screen's pixel grid: the preview shows what the paper gets.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// The version line under the form, in the summary band, alike in both editions; its text is set when the
// form is filled.
TQRListForm::TLabel VersionLabel()
{
    return {QStringLiteral("QRLabelVersion"),
            0,
            QString(15, QLatin1Char(' ')),
            138.91,
            59.53,
            Arial,
            8,
            false,
            true};
}

// The first position in [from, to) where holds turns true, to when it never does. holds must be false
// before that position and true from it on.
template <class Predicate> int FirstPosition(int from, int to, Predicate holds)
{
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (holds(middle))
            to = middle;
        else
            from = middle + 1;
    }
    return from;
}

// The advance of a caption in millimetres at its design size, free of any device's hinting.
double CaptionWidth(const QString &face, double points, bool bold, const QString &text)
{
    constexpr int Em = 1000;
    QFont font(TFontMap::MapFamily(face));
    font.setBold(bold);
    font.setPixelSize(Em);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(text) * points / PointsPerMm / Em;
}

} // namespace

TQRListForm::TQRListForm(TEdition edition) : FEdition(edition)
{
    FFieldMemos.fill(-1);
    if (edition == TEdition::Current)
        MakeCurrent();
    else
        MakeClassic();

    QuickReport.Font.Font = QFont(Arial);
    QuickReport.Font.Font.setPointSize(10);
    QuickReport.Font.Color = TPrintFont::WindowTextColor;
    QuickReport.Font.Charset = TPrintFont::CyrillicCharset;
}

void TQRListForm::MakeClassic()
{
    Bands = {
        {QStringLiteral("PageHeader"), TBandKind::PageHeader, 194.47},
        {QStringLiteral("DetailBand1"), TBandKind::Detail, 10.58},
        {QStringLiteral("SummaryBand1"), TBandKind::Summary, 70.91},
    };

    const auto bold = [](const char *name, int order, const QString &text, double left, double top,
                         bool transparent = false) {
        return TLabel{QLatin1String(name), order, text, left, top, DialogFace, 8, true, transparent};
    };
    const auto arial = [](const char *name, int order, const QString &text, double left, double top,
                          bool transparent = false) {
        return TLabel{QLatin1String(name), order, text, left, top, Arial, 8, false, transparent};
    };
    Labels = {
        bold("QRLabel2", 2, QStringLiteral("Сумма"), 8.47, 33.07),
        bold("QRLabel3", 3, QStringLiteral("прописью"), 8.47, 37.31),
        arial("QRLabel4", 6, QStringLiteral("0401060"), 167.75, 6.09),
        bold("QRLabel5", 7, QStringLiteral("ИНН"), 8.47, 42.33),
        bold("QRLabel6", 8, QStringLiteral("Плательщик"), 8.47, 67.73),
        {QStringLiteral("QRLabel7"), 9, QStringLiteral("M. П."), 27.52, 175.95, Arial, 10, false, false},
        bold("QRLabel11", 10, QStringLiteral("Сч. №"), 108.48, 56.36),
        bold("QRLabel12", 11, QStringLiteral("Банк плательщика"), 8.47, 82.29),
        bold("QRLabel13", 12, QStringLiteral("Банк получателя"), 8.47, 96.84),
        bold("QRLabel14", 13, QStringLiteral("Получатель"), 8.47, 127.26),
        bold("QRLabel15", 14, QStringLiteral("ИНН"), 8.47, 101.34),
        bold("QRLabel16", 15, QStringLiteral("Назначение платежа:"), 8.47, 131.50, true),
        arial("QRLabel18", 16, QStringLiteral("Подписи"), 81.23, 161.66, true),
        arial("QRLabel19", 17, QStringLiteral("Отметки банка"), 146.05, 161.66, true),
        bold("QRLabel20", 18, QStringLiteral("БИК"), 110.07, 72.23),
        bold("QRLabel21", 19, QStringLiteral("БИК"), 110.07, 86.78),
        bold("QRLabel22", 20, QStringLiteral("Сч. №"), 108.48, 101.34),
        bold("QRLabel23", 27, QStringLiteral("Сч. №"), 108.48, 76.99),
        bold("QRLabel24", 28, QStringLiteral("Сч. №"), 108.48, 91.55),
        bold("QRLabel25", 29, QStringLiteral("Вид оп."), 106.63, 116.68),
        bold("QRLabel26", 30, QStringLiteral("Наз. пл."), 106.63, 121.97),
        bold("QRLabel27", 31, QStringLiteral("Код"), 106.63, 126.74),
        bold("QRLabel28", 32, QStringLiteral("Срок плат."), 141.82, 116.68),
        bold("QRLabel29", 33, QStringLiteral("Очер. плат."), 141.82, 121.97, true),
        bold("QRLabel30", 34, QStringLiteral("Рез. поле"), 141.82, 126.74),
        bold("QRLabel10", 63, QStringLiteral("Сумма"), 107.95, 42.33),
        arial("QRLabel8", 64, QStringLiteral("Дата"), 123.56, 21.96),
        arial("QRLabel9", 65, QStringLiteral("Вид платежа"), 159.54, 21.96),
        {QStringLiteral("QRLabel1"), 68, QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №"), 5.29, 15.08, DialogFace, 12,
         true, false},
        arial("QRLabel17", 79, QStringLiteral("Поступ. в банк плат."), 8.20, 6.35),
    };

    const auto across = [](const char *name, int order, double y, double x1, double x2) {
        return TShape{QLatin1String(name), order, TShapeKind::HorizontalLine, QRectF(x1, y, x2 - x1, 0)};
    };
    const auto down = [](const char *name, int order, double x, double y1, double y2) {
        return TShape{QLatin1String(name), order, TShapeKind::VerticalLine, QRectF(x, y1, 0, y2 - y1)};
    };
    Shapes = {
        {QStringLiteral("QRShape3"), 1, TShapeKind::Rectangle, QRectF(165.36, 4.76, 15.88, 6.09)},
        across("QRShape14", 4, 191.29, 53.71, 115.36),
        across("QRShape15", 5, 176.48, 53.71, 115.36),
        across("QRShape18", 21, 76.73, 106.10, 121.44),
        across("QRShape19", 22, 91.28, 106.10, 121.44),
        across("QRShape20", 23, 121.18, 106.10, 121.44),
        across("QRShape21", 24, 126.47, 140.76, 160.07),
        across("QRShape22", 25, 121.18, 140.76, 160.07),
        across("QRShape23", 26, 126.47, 106.10, 121.44),
        down("QRShape7", 59, 121.44, 42.07, 131.50),
        down("QRShape6", 60, 106.10, 42.07, 131.50),
        across("QRShape13", 61, 161.66, 5.29, 186.00),
        across("QRShape9", 62, 101.07, 5.29, 121.18),
        across("QRShape1", 66, 21.96, 110.07, 144.99),
        across("QRShape2", 67, 21.96, 150.02, 184.94),
        down("QRShape24", 69, 140.76, 116.15, 131.50),
        down("QRShape25", 70, 160.07, 116.15, 131.50),
        across("QRShape5", 71, 42.07, 5.29, 186.00),
        down("QRShape4", 72, 25.66, 26.99, 42.07),
        across("QRShape16", 73, 56.09, 106.10, 186.53),
        across("QRShape8", 74, 71.97, 5.29, 121.18),
        across("QRShape17", 75, 86.52, 5.29, 186.00),
        across("QRShape10", 76, 116.15, 106.10, 186.53),
        across("QRShape11", 77, 131.50, 5.29, 186.00),
        across("QRShape12", 80, 6.35, 5.29, 40.22),
    };

    struct TMemoRow
    {
        int Order;
        double Left, Top, Width, Height;
        bool Centred, WordWrap, Transparent;
    };
    constexpr bool L = false, C = true, Wrap = true, NoWrap = false, Opaque = false, Clear = true;
    const std::array<TMemoRow, MemoCount> memos = {{
        {35, 70.91, 15.35, 12.96, 5.56, L, NoWrap, Opaque},
        {57, 110.07, 17.73, 34.92, 9.26, C, NoWrap, Clear},
        {58, 150.02, 17.73, 34.92, 9.26, C, NoWrap, Clear},
        {36, 27.52, 36.25, 161.13, 10.85, L, NoWrap, Clear},
        {37, 16.93, 42.07, 89.16, 11.38, L, NoWrap, Opaque},
        {38, 122.77, 42.07, 66.15, 13.49, L, Wrap, Opaque},
        {39, 122.77, 56.36, 66.15, 14.29, L, NoWrap, Opaque},
        {40, 8.47, 46.57, 97.63, 21.70, L, Wrap, Opaque},
        {41, 122.77, 71.97, 66.15, 9.00, L, NoWrap, Opaque},
        {42, 122.77, 76.99, 66.15, 9.26, L, NoWrap, Opaque},
        {43, 8.47, 72.23, 97.63, 13.23, L, Wrap, Clear},
        {44, 122.77, 86.78, 66.15, 9.00, L, NoWrap, Opaque},
        {45, 122.77, 91.55, 66.15, 10.58, L, NoWrap, Opaque},
        {46, 8.47, 86.78, 97.63, 13.23, L, Wrap, Clear},
        {47, 16.93, 101.07, 89.16, 11.64, L, NoWrap, Clear},
        {48, 122.77, 101.34, 66.15, 13.49, L, Wrap, Opaque},
        {49, 122.77, 116.68, 17.20, 8.73, L, NoWrap, Opaque},
        {50, 162.19, 116.68, 26.46, 10.85, L, NoWrap, Opaque},
        {51, 122.77, 121.44, 17.20, 8.20, L, NoWrap, Opaque},
        {52, 162.19, 121.44, 26.46, 10.32, L, NoWrap, Opaque},
        {53, 8.47, 105.57, 97.63, 20.64, L, Wrap, Opaque},
        {54, 122.77, 126.74, 17.20, 9.26, L, NoWrap, Opaque},
        {55, 162.19, 126.74, 26.46, 9.26, L, NoWrap, Opaque},
        {56, 8.47, 134.94, 177.80, 26.99, L, Wrap, Opaque},
        {78, 5.29, 2.12, 34.92, 9.26, C, NoWrap, Clear},
    }};
    Memos.resize(MemoCount);
    for (int i = 0; i < MemoCount; ++i) {
        const TMemoRow &row = memos[i];
        Memos[i] = {QStringLiteral("QRMemo%1").arg(i + 1),
                    row.Order,
                    QRectF(row.Left, row.Top, row.Width, row.Height),
                    row.Centred,
                    row.WordWrap,
                    row.Transparent,
                    {},
                    false};
    }
    // Field i prints in QRMemo(i + 1); the classic form has no place for the later fields.
    for (int field = 0; field < 24; ++field)
        FFieldMemos[field] = field;
    // The place of the bank's receipt date: a single blank, never filled.
    QRMemo(25).Lines = {QStringLiteral(" ")};

    QRLabelVersion = VersionLabel();
}

// The current edition, drawn from the measured form: x from the left margin of 20 mm, y from the top of the
// sheet, as the form's figures are given. Captions stand 0.5 mm inside their cells; a value's box keeps clear
// of the rules around it.
void TQRListForm::MakeCurrent()
{
    Bands = {
        {QStringLiteral("PageHeader"), TBandKind::PageHeader, 194.47},
        {QStringLiteral("DetailBand1"), TBandKind::Detail, 10.58},
        {QStringLiteral("SummaryBand1"), TBandKind::Summary, 70.91},
    };
    // From the form's figures to the page header band, whose corner is at (Margin, Margin) on the sheet.
    constexpr double FormLeft = 20.0 - Margin;
    constexpr double FormTop = -Margin;
    int order = 0;

    const auto rule = [&](const char *name, double x1, double y1, double x2, double y2) {
        const TShapeKind kind = y1 == y2 ? TShapeKind::HorizontalLine : TShapeKind::VerticalLine;
        Shapes.push_back(
            {QLatin1String(name), ++order, kind,
             QRectF(QPointF(FormLeft + x1, FormTop + y1), QPointF(FormLeft + x2, FormTop + y2))});
    };
    const auto box = [&](const char *name, double x1, double y1, double x2, double y2) {
        Shapes.push_back(
            {QLatin1String(name), ++order, TShapeKind::Rectangle,
             QRectF(QPointF(FormLeft + x1, FormTop + y1), QPointF(FormLeft + x2, FormTop + y2))});
    };
    const auto caption = [&](const char *name, const QString &text, double x, double y, double size = 8,
                             const QString &face = Arial, bool bold = false) {
        Labels.push_back(
            {QLatin1String(name), ++order, text, FormLeft + x, FormTop + y, face, size, bold, true});
    };
    const auto centred = [&](const char *name, const QString &text, double x1, double x2, double y) {
        caption(name, text, (x1 + x2 - CaptionWidth(Arial, 8, false, text)) / 2, y);
    };

    // Rules: none round the form; each caption cell has its bottom line.
    rule("ShapeReceived", 0, 15, 35, 15);
    rule("ShapeDebited", 45, 15, 80, 15);
    box("ShapeFormCode", 165, 8, 180, 13);
    rule("ShapeDate", 90, 25.5, 125, 25.5);
    rule("ShapeKind", 130, 25.5, 165, 25.5);
    box("ShapeStatus", 173, 19.5, 180, 26.5);
    rule("ShapeWordsColumn", 20, 35, 20, 50);
    rule("ShapeWords", 0, 50, 180, 50);
    rule("ShapePayerInnColumn", 50, 50, 50, 54.6);
    rule("ShapePayerInn", 0, 54.6, 100, 54.6);
    rule("ShapeAmount", 100, 64.65, 180, 64.65);
    rule("ShapePayer", 0, 80, 180, 80);
    rule("ShapePayerBik", 100, 84.9, 115, 84.9);
    rule("ShapePayerBank", 0, 95, 180, 95);
    rule("ShapePayeeBik", 100, 99.9, 115, 99.9);
    rule("ShapePayeeBank", 0, 110, 180, 110);
    rule("ShapePayeeInnColumn", 50, 110, 50, 114.6);
    rule("ShapePayeeInn", 0, 114.6, 100, 114.6);
    rule("ShapePayeeAccount", 100, 124.5, 180, 124.5);
    rule("ShapeOperation", 100, 129.67, 115, 129.67);
    rule("ShapeTerm", 135, 129.67, 155, 129.67);
    rule("ShapePriority", 100, 134.83, 180, 134.83);
    rule("ShapeCaptionColumn", 100, 50, 100, 140);
    rule("ShapeValueColumn", 115, 50, 115, 140);
    rule("ShapeLowerCaptions", 135, 124.5, 135, 134.83);
    rule("ShapeLowerValues", 155, 124.5, 155, 140);
    rule("ShapeReserved", 170, 134.83, 170, 140);
    // The tax row, boxed: 104 to 110.
    rule("ShapeTaxTop", 0, 140, 180, 140);
    rule("ShapeTaxBottom", 0, 144.6, 180, 144.6);
    for (const double x : {0.0, 45.0, 75.0, 85.0, 110.0, 145.0, 170.0, 180.0})
        rule("ShapeTaxColumn", x, 140, x, 144.6);
    rule("ShapePurpose", 0, 173.9, 180, 173.9);
    rule("ShapeSignature1", 60, 186, 120, 186);
    rule("ShapeSignature2", 60, 197, 120, 197);

    const QString title = QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №");
    caption("LabelTitle", title, 0, 20.5, 12, DialogFace, true);
    centred("LabelFormCode", QStringLiteral("0401060"), 165, 180, 8.9);
    centred("LabelReceived", QStringLiteral("Поступ. в банк плат."), 0, 35, 15.4);
    centred("LabelDebited", QStringLiteral("Списано со сч. плат."), 45, 80, 15.4);
    centred("LabelDate", QStringLiteral("Дата"), 90, 125, 25.8);
    centred("LabelKind", QStringLiteral("Вид платежа"), 130, 165, 25.8);
    caption("LabelWords1", QStringLiteral("Сумма"), 0.5, 35.3);
    caption("LabelWords2", QStringLiteral("прописью"), 0.5, 38.6);
    caption("LabelPayerInn", QStringLiteral("ИНН"), 0.5, 50.9);
    caption("LabelPayerKpp", QStringLiteral("КПП"), 50.5, 50.9);
    caption("LabelPayer", QStringLiteral("Плательщик"), 0.5, 76.4);
    caption("LabelPayerBank", QStringLiteral("Банк плательщика"), 0.5, 91.4);
    caption("LabelPayeeBank", QStringLiteral("Банк получателя"), 0.5, 106.4);
    caption("LabelPayeeInn", QStringLiteral("ИНН"), 0.5, 110.9);
    caption("LabelPayeeKpp", QStringLiteral("КПП"), 50.5, 110.9);
    caption("LabelPayee", QStringLiteral("Получатель"), 0.5, 136.4);
    caption("LabelAmount", QStringLiteral("Сумма"), 100.5, 50.3);
    caption("LabelPayerAccount", QStringLiteral("Сч. №"), 100.5, 64.95);
    caption("LabelPayerBik", QStringLiteral("БИК"), 100.5, 80.3);
    caption("LabelPayerBankAccount", QStringLiteral("Сч. №"), 100.5, 85.2);
    caption("LabelPayeeBik", QStringLiteral("БИК"), 100.5, 95.3);
    caption("LabelPayeeBankAccount", QStringLiteral("Сч. №"), 100.5, 100.2);
    caption("LabelPayeeAccount", QStringLiteral("Сч. №"), 100.5, 110.3);
    caption("LabelOperation", QStringLiteral("Вид оп."), 100.5, 124.8);
    caption("LabelTerm", QStringLiteral("Срок плат."), 135.5, 124.8);
    caption("LabelPurposeCode", QStringLiteral("Наз. пл."), 100.5, 129.97);
    caption("LabelPriority", QStringLiteral("Очер. плат."), 135.5, 129.97);
    caption("LabelCode", QStringLiteral("Код"), 100.5, 135.13);
    caption("LabelReserved", QStringLiteral("Рез. поле"), 155.5, 135.13);
    caption("LabelPurpose", QStringLiteral("Назначение платежа"), 0.5, 170.3);
    centred("LabelSignatures", QStringLiteral("Подписи"), 60, 120, 174.2);
    centred("LabelBankMarks", QStringLiteral("Отметки банка"), 120, 180, 174.2);
    centred("LabelSeal", QStringLiteral("М.П."), 0, 60, 190);

    constexpr bool L = false, C = true, Wrap = true, NoWrap = false;
    const auto field = [&](int index, double x1, double y1, double x2, double y2, bool centred, bool wrap,
                           bool shrink = false) {
        FFieldMemos[index] = int(Memos.size());
        Memos.push_back({QStringLiteral("MemoField%1").arg(index),
                         ++order,
                         QRectF(QPointF(FormLeft + x1, FormTop + y1), QPointF(FormLeft + x2, FormTop + y2)),
                         centred,
                         wrap,
                         true,
                         {},
                         shrink});
    };
    // The number's baseline is the title's.
    field(0, CaptionWidth(DialogFace, 12, true, title) + 1.5, 21.1, 89.5, 25.4, L, NoWrap);
    field(1, 90, 21.1, 125, 25.4, C, NoWrap);
    field(2, 130, 21.1, 165, 25.4, C, NoWrap);
    field(26, 173.2, 21.0, 179.8, 26.3, C, NoWrap);
    field(3, 20.8, 35.3, 179.5, 49.8, L, Wrap);
    field(4, 8, 50.3, 49.5, 54.5, L, NoWrap);
    field(24, 58, 50.3, 99.5, 54.5, L, NoWrap);
    field(5, 115.8, 50.3, 179.5, 64.5, L, Wrap);
    field(7, 0.5, 54.9, 99.5, 74.4, L, Wrap);
    field(6, 115.8, 64.95, 179.5, 79.8, L, NoWrap);
    field(10, 0.5, 80.3, 99.5, 89.6, L, Wrap);
    field(8, 115.8, 80.3, 179.5, 84.85, L, NoWrap);
    field(9, 115.8, 85.2, 179.5, 94.8, L, NoWrap);
    // Two lines: a treasury's bank is named "<division of the Bank of Russia>//<treasury office>".
    field(13, 0.5, 95.3, 99.5, 105.0, L, Wrap);
    field(11, 115.8, 95.3, 179.5, 99.85, L, NoWrap);
    field(12, 115.8, 100.2, 179.5, 109.8, L, NoWrap);
    field(14, 8, 110.3, 49.5, 114.5, L, NoWrap);
    field(25, 58, 110.3, 99.5, 114.5, L, NoWrap);
    field(15, 115.8, 110.3, 179.5, 124.3, L, Wrap);
    field(20, 0.5, 114.9, 99.5, 134.6, L, Wrap);
    field(16, 115.8, 124.8, 134.5, 129.6, L, NoWrap);
    field(17, 155.8, 124.8, 179.5, 129.6, L, NoWrap);
    field(18, 115.8, 129.97, 134.5, 134.75, L, NoWrap);
    field(19, 155.8, 129.97, 179.5, 134.75, L, NoWrap);
    // A UIN of 20 or 25 digits is worthless cut: the code takes the width the reserved field, always empty
    // today, leaves it, and a smaller face where even that is too narrow.
    field(21, 115.5, 135.13, 154.8, 139.9, L, NoWrap, true);
    field(22, 170.5, 135.13, 179.5, 139.9, L, NoWrap);
    const double taxColumns[] = {0, 45, 75, 85, 110, 145, 170, 180};
    for (int i = 0; i < 7; ++i)
        field(27 + i, taxColumns[i] + 0.3, 140.3, taxColumns[i + 1] - 0.3, 144.5, C, NoWrap);
    field(23, 0.5, 144.9, 179.5, 168.9, L, Wrap);

    QRLabelVersion = VersionLabel();
}

TQRListForm::TMemo &TQRListForm::QRMemo(int number)
{
    return Memos.at(number - 1);
}

const TQRListForm::TMemo &TQRListForm::QRMemo(int number) const
{
    return Memos.at(number - 1);
}

TQRListForm::TMemo *TQRListForm::FieldMemo(int field)
{
    return const_cast<TMemo *>(std::as_const(*this).FieldMemo(field));
}

const TQRListForm::TMemo *TQRListForm::FieldMemo(int field) const
{
    if (field < 0 || field >= FieldCount || FFieldMemos[field] < 0)
        return nullptr;
    return &Memos.at(FFieldMemos[field]);
}

QStringList TQRListForm::SplitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A break at the very end starts no line of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

double TQRListForm::BandTop(TBandKind kind) const
{
    double top = Margin;
    for (const TBand &band : Bands) {
        if (band.Kind == kind)
            return top;
        top += band.Height;
    }
    return top;
}

QString TQRListForm::SystemPrinter()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

QColor TQRListForm::ColorOf(quint32 colorNumber)
{
    if (colorNumber & 0x80000000u) {
        const quint32 index = colorNumber & 0xFFu;
        return QColor::fromRgb(index < SystemColors.size() ? SystemColors[index] : 0x000000);
    }
    return QColor(int(colorNumber & 0xFF), int((colorNumber >> 8) & 0xFF), int((colorNumber >> 16) & 0xFF));
}

quint32 TQRListForm::ColorNumber(const QColor &color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

void TQRListForm::Paint(QPainter &painter, const QPointF &sheetOrigin, double dotsPerMm) const
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const auto toDevice = [&](const QPointF &mm) { return sheetOrigin + mm * dotsPerMm; };

    const double bandWidth = PaperWidth - 2 * Margin;
    for (const TBand &band : Bands)
        painter.fillRect(
            QRectF(toDevice({Margin, BandTop(band.Kind)}), QSizeF(bandWidth, band.Height) * dotsPerMm),
            Qt::white);

    // The page header's items, each over those of a lower order.
    using TItem = std::variant<const TLabel *, const TShape *, const TMemo *>;
    std::vector<std::pair<int, TItem>> items;
    for (const TLabel &label : Labels)
        items.emplace_back(label.Order, &label);
    for (const TShape &shape : Shapes)
        items.emplace_back(shape.Order, &shape);
    for (const TMemo &memo : Memos)
        items.emplace_back(memo.Order, &memo);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    const QPointF header = toDevice({Margin, BandTop(TBandKind::PageHeader)});
    // The thinnest line the device can draw.
    QPen pen(Qt::black, 0, Qt::SolidLine);
    pen.setCosmetic(true);
    for (const auto &[order, item] : items) {
        if (const auto *label = std::get_if<const TLabel *>(&item)) {
            PaintLabel(painter, **label, header, dotsPerMm);
        } else if (const auto *memo = std::get_if<const TMemo *>(&item)) {
            PaintMemo(painter, **memo, header, dotsPerMm);
        } else {
            const TShape &shape = *std::get<const TShape *>(item);
            const QRectF box(header + shape.Box.topLeft() * dotsPerMm, shape.Box.size() * dotsPerMm);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (shape.Kind == TShapeKind::Rectangle)
                painter.drawRect(box);
            else
                painter.drawLine(box.topLeft(), box.bottomRight());
        }
    }

    PaintLabel(painter, QRLabelVersion, toDevice({Margin, BandTop(TBandKind::Summary)}), dotsPerMm);
    painter.restore();
}

void TQRListForm::PaintLabel(QPainter &painter, const TLabel &label, const QPointF &origin,
                             double dotsPerMm) const
{
    QFont font(TFontMap::MapFamily(label.FontName));
    font.setBold(label.Bold);
    font = DeviceFont(font, label.FontSize, painter, dotsPerMm);
    const QFontMetricsF metrics(font, painter.device());
    const QPointF topLeft = origin + QPointF(label.Left, label.Top) * dotsPerMm;
    if (!label.Transparent)
        painter.fillRect(QRectF(topLeft, QSizeF(metrics.horizontalAdvance(label.Text), metrics.height())),
                         Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(topLeft + QPointF(0, metrics.ascent()), label.Text);
}

QList<int> TQRListForm::OverfullFields() const
{
    // Measured as the page is painted, at a printer's resolution, where the glyphs take their printed size.
    constexpr double dotsPerMm = 600 / 25.4;
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    device.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    QPainter painter(&device);
    QFont font = QuickReport.Font.Font;
    font.setFamilies({TFontMap::MapFamily(font.family())});
    font = DeviceFont(font, QuickReport.Font.Font.pointSizeF(), painter, dotsPerMm);
    const QFontMetricsF metrics(font, &device);
    // What the eye cannot tell from a fit.
    const double slack = 0.1 * dotsPerMm;

    QList<int> overfull;
    for (int field = 0; field < FieldCount; ++field) {
        const TMemo *memo = FieldMemo(field);
        if (!memo || memo->Lines.isEmpty())
            continue;
        const double width = memo->Box.width() * dotsPerMm;
        const double height = memo->Box.height() * dotsPerMm;
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(memo->WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        bool fits = true;
        int rows = 0;
        for (const QString &source : memo->Lines) {
            if (source.isEmpty()) {
                ++rows;
                continue;
            }
            // No box of the form holds a line of thousands of characters: such a line is not laid out at all.
            if (source.size() > 4096) {
                fits = false;
                break;
            }
            QString text = source;
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            QTextLayout layout(text, font, &device);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                ++rows;
                // A box that shrinks its text fits it down to three fifths of the report font's size (a UIN
                // of 25 digits in a 10-point face takes four fifths); smaller is not read on paper.
                if (line.naturalTextWidth() > (memo->ShrinkToWidth ? width / 0.6 : width) + slack)
                    fits = false;
                // A row shows when its baseline is inside the box; a text of more rows than that is cut.
                if ((rows - 1) * metrics.height() + metrics.ascent() > height + slack)
                    fits = false;
                if (!fits)
                    break;
            }
            layout.endLayout();
            if (!fits)
                break;
        }
        if (!fits)
            overfull.append(field);
    }
    return overfull;
}

void TQRListForm::PaintMemo(QPainter &painter, const TMemo &memo, const QPointF &origin,
                            double dotsPerMm) const
{
    const QRectF box(origin + memo.Box.topLeft() * dotsPerMm, memo.Box.size() * dotsPerMm);
    if (!memo.Transparent)
        painter.fillRect(box, Qt::white);
    if (memo.Lines.isEmpty())
        return;

    QFont font = QuickReport.Font.Font;
    font.setFamilies({TFontMap::MapFamily(font.family())});
    font = DeviceFont(font, QuickReport.Font.Font.pointSizeF(), painter, dotsPerMm);
    // A shrunk line keeps the baseline a full-size one would have, like the values beside it, as far as the
    // box lets it.
    const double fullAscent = QFontMetricsF(font, painter.device()).ascent();
    if (memo.ShrinkToWidth) {
        // Advances are not quite proportional to the size: shrink until the widest line is inside.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QFontMetricsF measure(font, painter.device());
            double widest = 0;
            for (const QString &line : memo.Lines)
                widest = std::max(widest, measure.horizontalAdvance(line));
            if (widest <= box.width())
                break;
            font.setPointSizeF(font.pointSizeF() * box.width() / widest * 0.995);
        }
    }
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.height();

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(ColorOf(QuickReport.Font.Color));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(memo.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    double y = memo.ShrinkToWidth
                   ? std::clamp(fullAscent - metrics.ascent(), 0.0, std::max(0.0, box.height() - lineHeight))
                   : 0;
    for (const QString &source : memo.Lines) {
        if (y >= box.height())
            break;
        if (source.isEmpty()) {
            y += lineHeight;
            continue;
        }
        // Only the start of a long line can show in the box. A growing start of it is laid out until the rows
        // that show are the rows of the whole line: a later row exists below the box, or a row wider than the
        // box is cut at its right edge anyway. A line of megabytes then costs what the box holds.
        QTextLayout layout(QString(), font, painter.device());
        for (qsizetype length = qMin<qsizetype>(source.size(), 4096);;
             length = qMin(source.size(), length * 4)) {
            QString text = source.left(length);
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            layout.setText(text);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(box.width());
                if (y + line.lineNumber() * lineHeight >= box.height())
                    break;
            }
            layout.endLayout();
            const QTextLine lastRow = layout.lineAt(layout.lineCount() - 1);
            if (length == source.size() || y + lastRow.lineNumber() * lineHeight >= box.height() ||
                (!memo.Centred && lastRow.naturalTextWidth() > 2 * box.width()))
                break;
        }
        for (int i = 0; i < layout.lineCount(); ++i) {
            // Only what shows in the box is drawn at all; the clip cuts the glyphs that cross its edges.
            if (y >= box.height())
                break;
            const QTextLine line = layout.lineAt(i);
            const QString &text = layout.text();
            const int start = line.textStart();
            const int end = start + line.textLength();
            const double shift = memo.Centred ? (box.width() - line.naturalTextWidth()) / 2 : 0;
            // The first character that ends right of the box's left edge, the first that starts at or right
            // of its right edge: positions grow from left to right, so both are found by halving.
            int first = FirstPosition(start, end, [&](int at) { return shift + line.cursorToX(at + 1) > 0; });
            int last =
                FirstPosition(first, end, [&](int at) { return shift + line.cursorToX(at) >= box.width(); });
            const QString visible = text.mid(first, last - first);
            if (!visible.trimmed().isEmpty())
                painter.drawText(box.topLeft() + QPointF(shift + line.cursorToX(first), y + metrics.ascent()),
                                 visible);
            y += lineHeight;
        }
    }
    painter.restore();
}

void TQRListForm::PaintPage(QPainter &painter) const
{
    QPaintDevice *device = painter.device();
    const double dotsPerMm = device->logicalDpiX() / 25.4;
    QPointF origin;
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device)) {
        // The painter's origin is the corner of the printable area; the layout counts from the sheet's.
        const QRect paintRect = paged->pageLayout().paintRectPixels(device->logicalDpiX());
        origin = -QPointF(paintRect.topLeft());
    }
    Paint(painter, origin, dotsPerMm);
}

void TQRListForm::WritePdf(QIODevice &device, int copies) const
{
    WritePdf({this}, device, copies);
}

void TQRListForm::ExportPdf(const QString &path, int copies) const
{
    ExportPdf({this}, path, copies);
}

void TQRListForm::Print(QPrinter &printer, int copies) const
{
    Print({this}, printer, copies);
}

void TQRListForm::Preview(QWidget *parent) const
{
    Preview({this}, parent);
}

QString TQRListForm::JobTitle(const TForms &forms)
{
    if (forms.size() == 1)
        return forms.first()->QuickReport.Title;
    return QStringLiteral("Платежные поручения (%1)").arg(forms.size());
}

void TQRListForm::WritePdf(const TForms &forms, QIODevice &device, int copies)
{
    if (forms.isEmpty())
        throw Exception(QStringLiteral("Нет поручений для печати."));
    QPdfWriter writer(&device);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    writer.setTitle(JobTitle(forms));
    writer.setCreator(QStringLiteral("Vexilo"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Exception(QStringLiteral("Не удалось начать документ PDF."));
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const TQRListForm *form : forms) {
            if (!first)
                writer.newPage();
            first = false;
            form->PaintPage(painter);
        }
    }
    if (!painter.end())
        throw Exception(QStringLiteral("Не удалось завершить документ PDF."));
}

void TQRListForm::ExportPdf(const TForms &forms, const QString &path, int copies)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Не удалось создать файл %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    WritePdf(forms, file, copies);
    if (!file.commit())
        throw Exception(QStringLiteral("Не удалось записать файл %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void TQRListForm::Print(const TForms &forms, QPrinter &printer, int copies)
{
    if (copies <= 0)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            throw Exception(QStringLiteral("Не указан файл для печати."));
        ExportPdf(forms, printer.outputFileName(), copies);
        return;
    }
    // The pages go to the spooler as a PDF document of our own making, so that whatever the spooler
    // answers reaches us: a printer that is stopped or refuses the job is a failed print. Several pages
    // carry their copies in the document: a printer left to repeat them might not collate them.
    const bool printerCopies = forms.size() == 1;
    QTemporaryFile pages(QDir::tempPath() + QStringLiteral("/vexilo-XXXXXX.pdf"));
    if (!pages.open())
        throw Exception(QStringLiteral("Не удалось создать временный файл: %1").arg(pages.errorString()));
    WritePdf(forms, pages, printerCopies ? 1 : copies);
    if (!pages.flush())
        throw Exception(QStringLiteral("Не удалось записать временный файл: %1").arg(pages.errorString()));
    TPrintSpooler::Submit(printer.printerName(), pages.fileName(), JobTitle(forms),
                          printerCopies ? copies : 1);
}

void TQRListForm::Preview(const TForms &forms, QWidget *parent)
{
    if (forms.isEmpty())
        throw Exception(QStringLiteral("Нет поручений для печати."));
    const QString title = JobTitle(forms);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    printer.setFullPage(true);
    printer.setDocName(title);
    QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::NonModal);
    // The forms outlive the dialog: this function returns only once it is gone.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [forms](QPrinter *target) {
        QPainter painter(target);
        bool first = true;
        for (const TQRListForm *form : forms) {
            if (!first)
                target->newPage();
            first = false;
            form->PaintPage(painter);
        }
    });
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Maximised; where no window manager does that, the dialog takes the screen's free area itself.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog->setGeometry(screen->availableGeometry());
    dialog->showMaximized();
    loop.exec();
    delete dialog;
}
