#include "platform/Exception.h"
#include "platform/Tfontmap.h"
#include "print/Blank_print.h"
#include "tests/support/Pdftext.h"

#include <QtTest>

#include <array>
#include <optional>

// The current edition's page read back from its PDF file: every caption and every field in the cell the
// measured form gives it, the treasury's two-line bank name and a UIN of any length whole, one page always.
// Figures are the form's own: x from the left margin of 20 mm, y from the top of the sheet.

namespace {

using TTexts = std::array<QString, TQRListForm::FieldCount>;

// How far a text may stand from where the form puts it.
constexpr double Tolerance = 1.0;
constexpr double FormLeft = 20.0;

enum class TAlign
{
    Left,   // starts at the cell's left edge
    Centre, // centred in the cell
    Inside  // anywhere in the cell (after a caption that shares it)
};

struct TCell
{
    double X1, Y1, X2, Y2;
    TAlign Align;

    QRectF Sheet() const { return QRectF(QPointF(FormLeft + X1, Y1), QPointF(FormLeft + X2, Y2)); }
};

struct TCaptionRow
{
    const char *Text;
    TCell Cell;
};

constexpr TAlign L = TAlign::Left, C = TAlign::Centre, In = TAlign::Inside;

const TCaptionRow Captions[] = {
    {"0401060", {165, 8, 180, 13, C}},
    {"Поступ. в банк плат.", {0, 15, 35, 20, C}},
    {"Списано со сч. плат.", {45, 15, 80, 20, C}},
    {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", {0, 15, 90, 35, L}},
    {"Дата", {90, 25.5, 125, 30, C}},
    {"Вид платежа", {130, 25.5, 165, 30, C}},
    {"Сумма", {0, 35, 20, 50, L}},
    {"прописью", {0, 35, 20, 50, L}},
    {"ИНН", {0, 50, 50, 54.6, L}},
    {"КПП", {50, 50, 100, 54.6, L}},
    {"Плательщик", {0, 74.55, 100, 80, L}},
    {"Банк плательщика", {0, 89.7, 100, 95, L}},
    {"Банк получателя", {0, 105.1, 100, 110, L}},
    {"ИНН", {0, 110, 50, 114.6, L}},
    {"КПП", {50, 110, 100, 114.6, L}},
    {"Получатель", {0, 134.83, 100, 140, L}},
    {"Сумма", {100, 50, 115, 64.65, L}},
    {"Сч. №", {100, 64.65, 115, 80, L}},
    {"БИК", {100, 80, 115, 84.9, L}},
    {"Сч. №", {100, 84.9, 115, 95, L}},
    {"БИК", {100, 95, 115, 99.9, L}},
    {"Сч. №", {100, 99.9, 115, 110, L}},
    {"Сч. №", {100, 110, 115, 124.5, L}},
    {"Вид оп.", {100, 124.5, 115, 129.26, L}},
    {"Срок плат.", {135, 124.5, 155, 129.26, L}},
    {"Наз. пл.", {100, 129.26, 115, 134.02, L}},
    {"Очер. плат.", {135, 129.26, 155, 134.02, L}},
    {"Код", {100, 134.02, 115, 140, L}},
    // The code's value takes the reserved field's width; its caption moves right of it.
    {"Рез. поле", {155, 134.02, 170, 140, L}},
    {"Назначение платежа", {0, 169.1, 180, 173.9, L}},
    {"Подписи", {60, 173.9, 120, 180, C}},
    {"Отметки банка", {120, 173.9, 180, 180, C}},
    {"М.П.", {0, 180, 60, 203.9, C}},
};

// The cell of each field of the order, by its index.
const std::array<TCell, TQRListForm::FieldCount> FieldCells = {{
    {0, 15, 90, 35, In},           // 0 number, after the title
    {90, 15, 125, 25.5, C},        // 1 date
    {130, 15, 165, 25.5, C},       // 2 kind of payment
    {20, 35, 180, 50, L},          // 3 amount in words
    {0, 50, 50, 54.6, In},         // 4 payer's INN
    {115, 50, 180, 64.65, L},      // 5 amount
    {115, 64.65, 180, 80, L},      // 6 payer's account
    {0, 54.6, 100, 74.55, L},      // 7 payer
    {115, 80, 180, 84.9, L},       // 8 payer's bank BIK
    {115, 84.9, 180, 95, L},       // 9 payer's bank account
    {0, 80, 100, 89.7, L},         // 10 payer's bank
    {115, 95, 180, 99.9, L},       // 11 payee's bank BIK
    {115, 99.9, 180, 110, L},      // 12 payee's bank account
    {0, 95, 100, 105.1, L},        // 13 payee's bank
    {0, 110, 50, 114.6, In},       // 14 payee's INN
    {115, 110, 180, 124.5, L},     // 15 payee's account
    {115, 124.5, 135, 129.67, L},  // 16 kind of operation
    {155, 124.5, 180, 129.67, L},  // 17 term
    {115, 129.67, 135, 134.83, L}, // 18 purpose code
    {155, 129.67, 180, 134.83, L}, // 19 priority
    {0, 114.6, 100, 134.83, L},    // 20 payee
    {115, 134.83, 155, 140, L},    // 21 code (UIN)
    {170, 134.83, 180, 140, L},    // 22 reserved
    {0, 144.6, 180, 169.1, L},     // 23 purpose
    {50, 50, 100, 54.6, In},       // 24 payer's КПП (102)
    {50, 110, 100, 114.6, In},     // 25 payee's КПП (103)
    {173, 19.5, 180, 26.5, C},     // 26 payer's status (101)
    {0, 140, 45, 144.6, C},        // 27 КБК (104)
    {45, 140, 75, 144.6, C},       // 28 ОКТМО (105)
    {75, 140, 85, 144.6, C},       // 29 basis (106)
    {85, 140, 110, 144.6, C},      // 30 period (107)
    {110, 140, 145, 144.6, C},     // 31 document number (108)
    {145, 140, 170, 144.6, C},     // 32 document date (109)
    {170, 140, 180, 144.6, C},     // 33 110
}};

constexpr int PayeeBankField = 13;
constexpr int CodeField = 21;

// The single tax payment of a company.
TTexts SingleTax()
{
    TTexts texts;
    texts[0] = "77";
    texts[1] = "10.04.2026";
    texts[3] = "Сто двадцать пять тысяч рублей 00 копеек";
    texts[4] = "7707083893";
    texts[5] = "125000-00";
    texts[6] = "40702810138250123017";
    texts[7] = "ООО «Ромашка»";
    texts[8] = "044525225";
    texts[9] = "30101810400000000225";
    texts[10] = "ПАО СБЕРБАНК г. Москва";
    texts[11] = "017003983";
    texts[12] = "40102810445370000059";
    texts[13] = "ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула";
    texts[14] = "7727406020";
    texts[15] = "03100643000000018500";
    texts[16] = "01";
    texts[19] = "5";
    texts[20] = "Казначейство России (ФНС России)";
    texts[21] = "0";
    texts[23] = "Единый налоговый платеж";
    texts[24] = "0";
    texts[25] = "770801001";
    texts[26] = "01";
    texts[27] = "18201061201010000510";
    texts[28] = "0";
    for (int field = 29; field <= 32; ++field)
        texts[field] = "0";
    return texts;
}

// A customs payment: an 11-digit ОКТМО, a customs code in 107 and a 25-digit UIN.
TTexts Customs()
{
    TTexts texts;
    texts[0] = "1024";
    texts[1] = "16.04.2026";
    texts[2] = "срочно";
    texts[3] = "Восемьдесят семь тысяч четыреста рублей 15 копеек";
    texts[4] = "3664069397";
    texts[5] = "87400-15";
    texts[6] = "40702810900000000001";
    texts[7] = "ООО «Импорт-Логистик»";
    texts[8] = "042007681";
    texts[9] = "30101810600000000681";
    texts[10] = "ПАО СБЕРБАНК г. Воронеж";
    texts[11] = "024501901";
    texts[12] = "40102810045370000002";
    texts[13] = "ОПЕРАЦИОННЫЙ ДЕПАРТАМЕНТ БАНКА РОССИИ//Межрегиональное операционное УФК г. Москва";
    texts[14] = "7730176610";
    texts[15] = "03100643000000019502";
    texts[16] = "01";
    texts[18] = "1";
    texts[19] = "5";
    texts[20] = "Межрегиональное операционное УФК (ФТС России)";
    texts[21] = "1030000000000001234567890";
    texts[23] = "Таможенные платежи по декларации на товары 10002010/150326/0001234";
    texts[24] = "366401001";
    texts[25] = "773001001";
    texts[26] = "06";
    texts[27] = "15310101010011000180";
    texts[28] = "45328000001";
    texts[29] = "ДЕ";
    texts[30] = "10002010";
    texts[31] = "0001234";
    texts[32] = "15.03.2026";
    return texts;
}

// Why the words do not stand in the cell as it aligns them; "" when they do.
QString Misplaced(const QRectF &text, const TCell &cell)
{
    const QRectF sheet = cell.Sheet();
    const QRectF within = sheet.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    const QString where =
        QStringLiteral("(%1, %2)-(%3, %4) in the cell (%5, %6)-(%7, %8)")
            .arg(TPdfText::Mm(text.left()), TPdfText::Mm(text.top()), TPdfText::Mm(text.right()),
                 TPdfText::Mm(text.bottom()), TPdfText::Mm(sheet.left()), TPdfText::Mm(sheet.top()),
                 TPdfText::Mm(sheet.right()), TPdfText::Mm(sheet.bottom()));
    if (!within.contains(text))
        return QStringLiteral("outside: ") + where;
    if (cell.Align == TAlign::Left && std::abs(text.left() - sheet.left()) > Tolerance)
        return QStringLiteral("not at the left edge: ") + where;
    if (cell.Align == TAlign::Centre && std::abs(text.center().x() - sheet.center().x()) > Tolerance)
        return QStringLiteral("not centred: ") + where;
    return QString();
}

// The row of words reading text that stands in the cell (into found); the trouble of each row when none does.
QString FindInCell(const TPdfText &pdf, const QString &text, const TCell &cell,
                   QList<TPdfWord> *found = nullptr)
{
    const QList<QList<TPdfWord>> rows = pdf.Find(text);
    if (rows.isEmpty())
        return QStringLiteral("\"%1\" is not printed").arg(text);
    QString trouble;
    for (const QList<TPdfWord> &row : rows) {
        const QString misplaced = Misplaced(TPdfText::Bounds(row), cell);
        if (misplaced.isEmpty()) {
            if (found)
                *found = row;
            return QString();
        }
        trouble += QStringLiteral("\"%1\" %2; ").arg(text, misplaced);
    }
    return trouble;
}

// The words printed inside a cell, line by line.
QList<QList<TPdfWord>> LinesInCell(const TPdfText &pdf, const TCell &cell)
{
    const QRectF within = cell.Sheet().adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    QList<TPdfWord> words;
    for (const TPdfWord &word : pdf.Words) {
        if (within.contains(word.Box))
            words << word;
    }
    return TPdfText::Lines(words);
}

// The characters printed, blanks aside: a line may break after the "//" of a treasury's bank name.
QString Printed(const QList<QList<TPdfWord>> &lines)
{
    QString text;
    for (const QList<TPdfWord> &line : lines)
        for (const TPdfWord &word : line)
            text += word.Text;
    return text;
}

QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

class TestBlankPrintCurrent : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    int FRenders = 0;
    std::optional<TPdfText> FSingleTax;
    std::optional<TPdfText> FCustoms;

    // Prints the order in the current edition through a PDF file, in the report font Arial of that size.
    TPdfText Render(const TTexts &texts, double points = 10)
    {
        TQRListForm form(TQRListForm::TEdition::Current);
        form.QuickReport.Font.Font = QFont(QStringLiteral("Arial"));
        form.QuickReport.Font.Font.setPointSizeF(points);
        for (int field = 0; field < TQRListForm::FieldCount; ++field)
            form.FieldMemo(field)->Lines = TQRListForm::SplitLines(texts.at(field));
        const QString path = FDir.filePath(QStringLiteral("current%1.pdf").arg(++FRenders));
        try {
            form.ExportPdf(path);
        } catch (const Exception &e) {
            TPdfText failed(path);
            failed.Error = QStringLiteral("the PDF file was not written: %1").arg(e.Message());
            return failed;
        }
        return TPdfText(path);
    }

    const TPdfText &Order(const QString &name) const { return name == "customs" ? *FCustoms : *FSingleTax; }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // VEXILO_KEEP_PAGES=1 keeps the printed pages for a look at them.
        FDir.setAutoRemove(qEnvironmentVariableIsEmpty("VEXILO_KEEP_PAGES"));
        if (!FDir.autoRemove())
            qInfo("the pages are kept in %s", qPrintable(FDir.path()));
        for (const char *tool : {"pdftotext", "pdfinfo"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is not installed: install poppler-utils").arg(tool)));
        FSingleTax = Render(SingleTax());
        FCustoms = Render(Customs());
        for (const TPdfText *pdf : {&*FSingleTax, &*FCustoms}) {
            QVERIFY2(pdf->Error.isEmpty(), qPrintable(pdf->Error));
            QCOMPARE(pdf->Pages, 1);
        }
    }

    // The classic form has no place for the later fields; the current one a memo of its own for every field.
    void FieldMemoOfEachEdition()
    {
        TQRListForm classic;
        for (int field = 0; field < TQRListForm::FieldCount; ++field)
            QCOMPARE(classic.FieldMemo(field), field < 24 ? &classic.QRMemo(field + 1) : nullptr);
        TQRListForm current(TQRListForm::TEdition::Current);
        QSet<const TQRListForm::TMemo *> memos;
        for (int field = 0; field < TQRListForm::FieldCount; ++field) {
            QVERIFY2(current.FieldMemo(field), qPrintable(QString::number(field)));
            memos.insert(current.FieldMemo(field));
        }
        QCOMPARE(memos.size(), TQRListForm::FieldCount);
        for (const TQRListForm *form : {&classic, &current}) {
            QCOMPARE(form->FieldMemo(-1), nullptr);
            QCOMPARE(form->FieldMemo(TQRListForm::FieldCount), nullptr);
        }
    }

    void CaptionsStandInTheirCells_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("caption");
        for (const char *order : {"single tax", "customs"})
            for (int i = 0; i < int(std::size(Captions)); ++i)
                QTest::addRow("%s: %s", order, Captions[i].Text) << QString::fromLatin1(order) << i;
    }

    void CaptionsStandInTheirCells()
    {
        QFETCH(QString, order);
        QFETCH(int, caption);
        const TCaptionRow &row = Captions[caption];
        const QString trouble = FindInCell(Order(order), QString::fromUtf8(row.Text), row.Cell);
        QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    }

    void FieldsStandInTheirCells_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        for (const char *order : {"single tax", "customs"}) {
            const TTexts texts = QByteArray(order) == "customs" ? Customs() : SingleTax();
            for (int field = 0; field < TQRListForm::FieldCount; ++field) {
                if (!texts.at(field).isEmpty())
                    QTest::addRow("%s: field %d", order, field)
                        << QString::fromLatin1(order) << field << texts.at(field);
            }
        }
    }

    // A field that fits its cell prints whole on one line there, uncut; the payee's bank whole on two lines.
    void FieldsStandInTheirCells()
    {
        QFETCH(QString, order);
        QFETCH(int, field);
        QFETCH(QString, text);
        const TPdfText &pdf = Order(order);
        const TCell &cell = FieldCells.at(field);
        QList<TPdfWord> words;
        if (field != PayeeBankField) {
            const QString trouble = FindInCell(pdf, text, cell, &words);
            QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        } else {
            const QList<QList<TPdfWord>> lines = LinesInCell(pdf, cell);
            QCOMPARE(lines.size(), 2);
            QCOMPARE(Printed(lines), WithoutBlanks(text));
            for (const QList<TPdfWord> &line : lines) {
                const QString trouble = Misplaced(TPdfText::Bounds(line), cell);
                QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
                words << line;
            }
        }
        for (const TPdfWord &word : words) {
            const QString cut = CutByItsBox(word, field);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    void CodeIsNeverCut_data()
    {
        QTest::addColumn<QString>("uin");
        QTest::addColumn<double>("points");
        // Whether it fits in the report font's own size.
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("20 digits") << "18209965144380684245" << 10.0 << true;
        QTest::newRow("20 digits, 8 pt") << "18209965144380684245" << 8.0 << true;
        QTest::newRow("25 digits") << "1030000000000001234567890" << 10.0 << false;
        QTest::newRow("25 digits, 16 pt") << "1030000000000001234567890" << 16.0 << false;
    }

    // However large the report font, the UIN prints whole in its cell, in a smaller face only where it must.
    void CodeIsNeverCut()
    {
        QFETCH(QString, uin);
        QFETCH(double, points);
        QFETCH(bool, fullSize);
        TTexts texts = Customs();
        texts[CodeField] = uin;
        const TPdfText pdf = Render(texts, points);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        const QList<QList<TPdfWord>> lines = LinesInCell(pdf, FieldCells.at(CodeField));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(Printed(lines), uin);
        const QRectF code = lines.first().first().Box;
        const QString trouble = Misplaced(code, FieldCells.at(CodeField));
        QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        const QString cut = CutByItsBox(lines.first().first(), CodeField);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The payee's account, in the report font at its size.
        const QList<TPdfWord> account = pdf.FindNear(texts[15], FieldCells.at(15).Sheet().topLeft());
        QVERIFY(!account.isEmpty());
        const QRectF full = account.first().Box;
        const QString sizes = QStringLiteral("the code %1 mm tall, the account %2 mm")
                                  .arg(TPdfText::Mm(code.height()), TPdfText::Mm(full.height()));
        if (fullSize)
            QVERIFY2(std::abs(code.height() - full.height()) < 0.05, qPrintable(sizes));
        else
            QVERIFY2(code.height() < full.height() - 0.1, qPrintable(sizes));
    }

    void OverfullFieldStaysInItsCell_data()
    {
        QTest::addColumn<int>("field");
        for (int field = 0; field < TQRListForm::FieldCount; ++field)
            QTest::addRow("field %d", field) << field;
    }

    // However much a field holds, in however large a font, the order is one page, every caption stays in its
    // cell and the field's text inside its own.
    void OverfullFieldStaysInItsCell()
    {
        QFETCH(int, field);
        TTexts texts;
        texts[field] = OverfullText();
        const TPdfText pdf = Render(texts, 16);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, 1);
        const TPdfText empty = Render(TTexts(), 16);
        QVERIFY2(empty.Error.isEmpty(), qPrintable(empty.Error));
        CheckCaptions(pdf);
        const QRectF cell = FieldCells.at(field).Sheet().adjusted(-0.05, -0.05, 0.05, 0.05);
        int printed = 0;
        for (const TPdfWord &word : pdf.Words) {
            const bool caption =
                std::any_of(empty.Words.begin(), empty.Words.end(), [&](const TPdfWord &other) {
                    return other.Text == word.Text && std::abs(other.Box.left() - word.Box.left()) < 0.05 &&
                           std::abs(other.Box.top() - word.Box.top()) < 0.05;
                });
            if (caption)
                continue;
            ++printed;
            // The first and last glyphs of a cut line may cross the cell's edges (the clip cuts them on
            // paper), but no more than a glyph.
            QVERIFY2(word.Box.top() > cell.top() && word.Box.top() < cell.bottom() &&
                         word.Box.left() + GlyphWidth(word.Text.front(), 16) > cell.left() &&
                         word.Box.right() - GlyphWidth(word.Text.back(), 16) < cell.right(),
                     qPrintable(TPdfText::Describe({word})));
        }
        QVERIFY(printed > 0);
    }

    void OnePageWhenEveryFieldIsOverfull()
    {
        TTexts texts;
        texts.fill(OverfullText());
        const TPdfText pdf = Render(texts, 16);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, 1);
        CheckCaptions(pdf);
    }

private:
    // The file holds a text its field's box clips as well: what shows on paper is what is inside that box.
    static QString CutByItsBox(const TPdfWord &word, int field)
    {
        const TQRListForm form(TQRListForm::TEdition::Current);
        const QRectF clip = form.FieldMemo(field)->Box.translated(
            TQRListForm::Margin, form.BandTop(TQRListForm::TBandKind::PageHeader));
        if (clip.adjusted(-0.05, -0.05, 0.05, 0.05).contains(word.Box))
            return QString();
        return QStringLiteral("%1 is cut by its box (%2, %3)-(%4, %5)")
            .arg(TPdfText::Describe({word}), TPdfText::Mm(clip.left()), TPdfText::Mm(clip.top()),
                 TPdfText::Mm(clip.right()), TPdfText::Mm(clip.bottom()));
    }

    // A character's advance in millimetres in the report font Arial at a size, free of any screen's hinting.
    static double GlyphWidth(QChar character, double points)
    {
        constexpr int Em = 1000;
        QFont font(TFontMap::MapFamily(QStringLiteral("Arial")));
        font.setPixelSize(Em);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font).horizontalAdvance(character) * points * TPdfText::MmPerPoint / Em;
    }

    static QString OverfullText()
    {
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines
                << QStringLiteral("оплата по договору поставки №%1 от 12.03.2026 за товары и услуги").arg(i);
        return lines.join(QStringLiteral("\r\n"));
    }

    static void CheckCaptions(const TPdfText &pdf)
    {
        for (const TCaptionRow &row : Captions) {
            const QString trouble = FindInCell(pdf, QString::fromUtf8(row.Text), row.Cell);
            QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        }
    }
};

QTEST_MAIN(TestBlankPrintCurrent)
#include "tst_blank_print_current.moc"
