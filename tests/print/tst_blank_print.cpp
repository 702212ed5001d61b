#include "document/Tfields.h"
#include "platform/Exception.h"
#include "platform/Tfontmap.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "print/Blank_print.h"
#include "tests/support/Pdftext.h"

#include <QFontMetricsF>
#include <QtTest>

#include <array>
#include <optional>

// The printed page read back from its PDF file: every caption and every field where the paper form has it,
// the fields cut at their boxes, and nothing ever moved to another place or page by what a field holds.

namespace {

using TTexts = std::array<QString, TBlankFields::FieldCount>;

// Where an item stands, in millimetres.
constexpr double Tolerance = 0.5;
// How far the height of a word's box and the width of a line may differ from the face's own measures.
constexpr double SizeTolerance = 0.1;
constexpr double WidthTolerance = 0.25;
// Boxes of one item in two printouts, and the edges of a field's box.
constexpr double Exact = 0.05;
// The corner of the page header band on the sheet; the layout counts from there.
const QPointF Header(10, 10);

struct TLabelRow
{
    const char *Name;
    const char *Text;
    double Left;
    double Top;
    const char *Face;
    double Size;
    bool Bold;
};

const TLabelRow Labels[] = {
    {"QRLabel2", "Сумма", 8.47, 33.07, "MS Sans Serif", 8, true},
    {"QRLabel3", "прописью", 8.47, 37.31, "MS Sans Serif", 8, true},
    {"QRLabel4", "0401060", 167.75, 6.09, "Arial", 8, false},
    {"QRLabel5", "ИНН", 8.47, 42.33, "MS Sans Serif", 8, true},
    {"QRLabel6", "Плательщик", 8.47, 67.73, "MS Sans Serif", 8, true},
    {"QRLabel7", "M. П.", 27.52, 175.95, "Arial", 10, false},
    {"QRLabel11", "Сч. №", 108.48, 56.36, "MS Sans Serif", 8, true},
    {"QRLabel12", "Банк плательщика", 8.47, 82.29, "MS Sans Serif", 8, true},
    {"QRLabel13", "Банк получателя", 8.47, 96.84, "MS Sans Serif", 8, true},
    {"QRLabel14", "Получатель", 8.47, 127.26, "MS Sans Serif", 8, true},
    {"QRLabel15", "ИНН", 8.47, 101.34, "MS Sans Serif", 8, true},
    {"QRLabel16", "Назначение платежа:", 8.47, 131.50, "MS Sans Serif", 8, true},
    {"QRLabel18", "Подписи", 81.23, 161.66, "Arial", 8, false},
    {"QRLabel19", "Отметки банка", 146.05, 161.66, "Arial", 8, false},
    {"QRLabel20", "БИК", 110.07, 72.23, "MS Sans Serif", 8, true},
    {"QRLabel21", "БИК", 110.07, 86.78, "MS Sans Serif", 8, true},
    {"QRLabel22", "Сч. №", 108.48, 101.34, "MS Sans Serif", 8, true},
    {"QRLabel23", "Сч. №", 108.48, 76.99, "MS Sans Serif", 8, true},
    {"QRLabel24", "Сч. №", 108.48, 91.55, "MS Sans Serif", 8, true},
    {"QRLabel25", "Вид оп.", 106.63, 116.68, "MS Sans Serif", 8, true},
    {"QRLabel26", "Наз. пл.", 106.63, 121.97, "MS Sans Serif", 8, true},
    {"QRLabel27", "Код", 106.63, 126.74, "MS Sans Serif", 8, true},
    {"QRLabel28", "Срок плат.", 141.82, 116.68, "MS Sans Serif", 8, true},
    {"QRLabel29", "Очер. плат.", 141.82, 121.97, "MS Sans Serif", 8, true},
    {"QRLabel30", "Рез. поле", 141.82, 126.74, "MS Sans Serif", 8, true},
    {"QRLabel10", "Сумма", 107.95, 42.33, "MS Sans Serif", 8, true},
    {"QRLabel8", "Дата", 123.56, 21.96, "Arial", 8, false},
    {"QRLabel9", "Вид платежа", 159.54, 21.96, "Arial", 8, false},
    {"QRLabel1", "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", 5.29, 15.08, "MS Sans Serif", 12, true},
    {"QRLabel17", "Поступ. в банк плат.", 8.20, 6.35, "Arial", 8, false},
};

// The version line stands in the summary band; this is its place on the sheet.
const QPointF VersionPlace(148.91, 274.58);

struct TMemoRow
{
    double Left;
    double Top;
    double Width;
    double Height;
    bool Centred;
    bool Wrap;

    QRectF Box() const { return QRectF(Header + QPointF(Left, Top), QSizeF(Width, Height)); }
};

// Field i prints in the box of row i: left, top, width, height, centred, wrapped.
const std::array<TMemoRow, TBlankFields::FieldCount> Memos = {{
    {70.91, 15.35, 12.96, 5.56, false, false},    // 0 number
    {110.07, 17.73, 34.92, 9.26, true, false},    // 1 date
    {150.02, 17.73, 34.92, 9.26, true, false},    // 2 kind of payment
    {27.52, 36.25, 161.13, 10.85, false, false},  // 3 amount in words
    {16.93, 42.07, 89.16, 11.38, false, false},   // 4 payer's INN
    {122.77, 42.07, 66.15, 13.49, false, true},   // 5 amount
    {122.77, 56.36, 66.15, 14.29, false, false},  // 6 payer's account
    {8.47, 46.57, 97.63, 21.70, false, true},     // 7 payer
    {122.77, 71.97, 66.15, 9.00, false, false},   // 8 payer's bank BIC
    {122.77, 76.99, 66.15, 9.26, false, false},   // 9 payer's bank account
    {8.47, 72.23, 97.63, 13.23, false, true},     // 10 payer's bank
    {122.77, 86.78, 66.15, 9.00, false, false},   // 11 payee's bank BIC
    {122.77, 91.55, 66.15, 10.58, false, false},  // 12 payee's bank account
    {8.47, 86.78, 97.63, 13.23, false, true},     // 13 payee's bank
    {16.93, 101.07, 89.16, 11.64, false, false},  // 14 payee's INN
    {122.77, 101.34, 66.15, 13.49, false, true},  // 15 payee's account
    {122.77, 116.68, 17.20, 8.73, false, false},  // 16 kind of operation
    {162.19, 116.68, 26.46, 10.85, false, false}, // 17 term
    {122.77, 121.44, 17.20, 8.20, false, false},  // 18 purpose code
    {162.19, 121.44, 26.46, 10.32, false, false}, // 19 priority
    {8.47, 105.57, 97.63, 20.64, false, true},    // 20 payee
    {122.77, 126.74, 17.20, 9.26, false, false},  // 21 code
    {162.19, 126.74, 26.46, 9.26, false, false},  // 22 reserved
    {8.47, 134.94, 177.80, 26.99, false, true},   // 23 purpose
}};

// An order whose every field fits its box, at 16 points as well.
TTexts NormalTexts()
{
    return {"15",
            "20.05.2000",
            "электронно",
            "Сто рублей 00 копеек",
            "7701234560",
            "100-0",
            "40702810200000000001",
            "ООО Ромашка",
            "044525225",
            "30101810400000000225",
            "АКБ Пример г. Москва",
            "044525593",
            "30101810200000000593",
            "АО Банк Образец г. Москва",
            "7702345672",
            "40702810100000000002",
            "01",
            "21.05.00",
            "17",
            "5",
            "ООО Лютик",
            "0",
            "резерв",
            "Оплата по счету № 12"};
}

QString WithBreaks(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Words of varied length, a line of them longer than any field's box.
QString LongLine(int words, int seed = 0)
{
    static const QStringList vocabulary = {"оплата", "по",         "договору", "поставки", "№", "17/2",
                                           "от",     "12.03.2001", "за",       "товары",   "и", "услуги",
                                           "в",      "том",        "числе",    "НДС"};
    QStringList line;
    for (int i = 0; i < words; ++i)
        line << vocabulary.at((i * 7 + seed) % vocabulary.size());
    return line.join(QLatin1Char(' '));
}

// A face's measures in millimetres at a size in points, free of any screen's hinting.
class TFace
{
public:
    TFace(const char *designFace, double points, bool bold = false)
        : FMetrics(Font(QLatin1String(designFace), bold)), FScale(points * TPdfText::MmPerPoint / Em)
    {
    }

    double Height() const { return (FMetrics.ascent() + FMetrics.descent()) * FScale; }
    double Width(const QString &text) const { return FMetrics.horizontalAdvance(text) * FScale; }

private:
    static constexpr int Em = 1000;

    static QFont Font(const QString &face, bool bold)
    {
        QFont font(TFontMap::MapFamily(face));
        font.setBold(bold);
        font.setPixelSize(Em);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    QFontMetricsF FMetrics;
    double FScale;
};

bool SameBox(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < Exact && std::abs(a.top() - b.top()) < Exact &&
           std::abs(a.right() - b.right()) < Exact && std::abs(a.bottom() - b.bottom()) < Exact;
}

QList<TPdfWord> WordsNear(const TPdfText &pdf, const QPointF &place)
{
    QList<TPdfWord> near;
    for (const TPdfWord &word : pdf.Words) {
        if (std::abs(word.Box.top() - place.y()) < 8 && std::abs(word.Box.left() - place.x()) < 40)
            near << word;
    }
    return near;
}

QString Texts(const QList<TPdfWord> &words)
{
    QStringList texts;
    for (const TPdfWord &word : words)
        texts << word.Text;
    return texts.join(QLatin1Char(' '));
}

} // namespace

class TestBlankPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    int FRenders = 0;
    // The order of NormalTexts() at 11 and at 16 points, and the empty form.
    std::optional<TPdfText> FNormal;
    std::optional<TPdfText> FLarge;
    std::optional<TPdfText> FEmpty;

    // Prints the order through a PDF file in the print font Arial of that size, and reads it back.
    TPdfText Render(TTexts texts, double points = 11)
    {
        TPrintFont font;
        font.Font = QFont(QStringLiteral("Arial"));
        font.Font.setPointSizeF(points);
        TQRListForm form;
        TBlankFields(texts).FillForm(form, font);
        const QString path = FDir.filePath(QStringLiteral("page%1.pdf").arg(++FRenders));
        try {
            form.ExportPdf(path);
        } catch (const Exception &e) {
            TPdfText failed(path);
            failed.Error = QStringLiteral("the PDF file was not written: %1").arg(e.Message());
            return failed;
        }
        return TPdfText(path);
    }

    // The line reads text, starts at place and is set in face.
    static void CheckLine(const TPdfText &pdf, const QString &text, const QPointF &place, const TFace &face)
    {
        const QList<TPdfWord> line = pdf.FindNear(text, place);
        QVERIFY2(!line.isEmpty(), qPrintable(QStringLiteral("\"%1\" is not printed; near (%2, %3) stand %4")
                                                 .arg(text, TPdfText::Mm(place.x()), TPdfText::Mm(place.y()),
                                                      TPdfText::Describe(WordsNear(pdf, place)))));
        const QRectF first = line.first().Box;
        QVERIFY2(std::abs(first.left() - place.x()) <= Tolerance &&
                     std::abs(first.top() - place.y()) <= Tolerance,
                 qPrintable(QStringLiteral("\"%1\" starts at (%2, %3), expected (%4, %5)")
                                .arg(text, TPdfText::Mm(first.left()), TPdfText::Mm(first.top()),
                                     TPdfText::Mm(place.x()), TPdfText::Mm(place.y()))));
        for (const TPdfWord &word : line)
            QVERIFY2(std::abs(word.Box.height() - face.Height()) <= SizeTolerance,
                     qPrintable(
                         QStringLiteral("\"%1\" is %2 mm tall, its face %3 mm")
                             .arg(word.Text, TPdfText::Mm(word.Box.height()), TPdfText::Mm(face.Height()))));
        const double width = line.back().Box.right() - first.left();
        QVERIFY2(std::abs(width - face.Width(text)) <= WidthTolerance,
                 qPrintable(QStringLiteral("\"%1\" is %2 mm wide, in its face %3 mm")
                                .arg(text, TPdfText::Mm(width), TPdfText::Mm(face.Width(text)))));
    }

    static QPointF FieldPlace(int field, const QString &text, const TFace &face)
    {
        const TMemoRow &memo = Memos.at(field);
        const double shift = memo.Centred ? (memo.Width - face.Width(text)) / 2 : 0;
        return Header + QPointF(memo.Left + shift, memo.Top);
    }

    // Every word of before is printed in after, in the same place and size; the words of after left over.
    static void CheckUnmoved(const TPdfText &before, const TPdfText &after, QList<TPdfWord> &rest)
    {
        rest = after.Words;
        for (const TPdfWord &word : before.Words) {
            const auto same = std::find_if(rest.begin(), rest.end(), [&](const TPdfWord &other) {
                return other.Text == word.Text && other.Page == word.Page && SameBox(other.Box, word.Box);
            });
            QVERIFY2(same != rest.end(),
                     qPrintable(QStringLiteral("%1 has moved or gone; there now stand %2")
                                    .arg(TPdfText::Describe({word}),
                                         TPdfText::Describe(WordsNear(after, word.Box.topLeft())))));
            rest.erase(same);
        }
    }

    // The words field prints holding text among the other fields of the normal order, which must stay
    // where they are whatever it holds.
    void FieldWords(int field, const QString &text, QList<TPdfWord> &words)
    {
        TTexts texts = NormalTexts();
        texts[field] = QString();
        const TPdfText without = Render(texts);
        QVERIFY2(without.Error.isEmpty(), qPrintable(without.Error));
        texts[field] = text;
        const TPdfText with = Render(texts);
        QVERIFY2(with.Error.isEmpty(), qPrintable(with.Error));
        QCOMPARE(with.Pages, 1);
        CheckUnmoved(without, with, words);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        for (const char *tool : {"pdftotext", "pdfinfo"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is not installed: the printed page cannot be read back; "
                                               "install poppler-utils")
                                    .arg(QLatin1String(tool))));
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        FNormal = Render(NormalTexts());
        FLarge = Render(NormalTexts(), 16);
        FEmpty = Render(TTexts());
        for (const TPdfText *pdf : {&*FNormal, &*FLarge, &*FEmpty}) {
            QVERIFY2(pdf->Error.isEmpty(), qPrintable(pdf->Error));
            QCOMPARE(pdf->Pages, 1);
        }
    }

    void LabelsStandInPlace_data()
    {
        QTest::addColumn<int>("label");
        for (int i = 0; i < int(std::size(Labels)); ++i)
            QTest::newRow(Labels[i].Name) << i;
    }

    // poppler's box of a word rises from the baseline by the face's ascent, which is where the form puts
    // the top of a text; its height and width are the face's at the printed size, which tells the font.
    void LabelsStandInPlace()
    {
        QFETCH(int, label);
        const TLabelRow &row = Labels[label];
        CheckLine(*FNormal, QString::fromUtf8(row.Text), Header + QPointF(row.Left, row.Top),
                  TFace(row.Face, row.Size, row.Bold));
    }

    void FieldsStandInPlace_data()
    {
        QTest::addColumn<int>("field");
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            QTest::addRow("field %d", i) << i;
    }

    void FieldsStandInPlace()
    {
        QFETCH(int, field);
        const QString text = NormalTexts().at(field);
        const TFace face("Arial", 11);
        CheckLine(*FNormal, text, FieldPlace(field, text, face), face);
    }

    void VersionLine_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << QChar(',') << "Vexilo 1,61, " + TProductInfo::SiteAddress();
        QTest::newRow("point") << QChar('.') << "Vexilo 1.61, " + TProductInfo::SiteAddress();
    }

    void VersionLine()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, text);
        TRegionalSettings::Instance().SetDecimalSeparator(separator);
        const TPdfText pdf = Render(TTexts());
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        CheckLine(pdf, text, VersionPlace, TFace("Arial", 8));
    }

    // Nothing but the captions and the version line: an empty field prints nothing at all.
    void EmptyFieldsPrintNothing()
    {
        QList<TPdfWord> rest = FEmpty->Words;
        const auto take = [&](const QString &text, const QPointF &place) {
            const QList<TPdfWord> line = FEmpty->FindNear(text, place);
            QVERIFY2(!line.isEmpty(), qPrintable(text));
            for (const TPdfWord &word : line)
                rest.removeIf([&](const TPdfWord &other) { return SameBox(other.Box, word.Box); });
        };
        for (const TLabelRow &row : Labels)
            take(QString::fromUtf8(row.Text), Header + QPointF(row.Left, row.Top));
        take(TBlankFields::VersionText(), VersionPlace);
        QVERIFY2(rest.isEmpty(), qPrintable(TPdfText::Describe(rest)));
    }

    // A date box with no digit prints nothing, in every form an empty date takes: the box's own text, what
    // the profile rules leave of an unquoted one, another separator.
    void EmptyDatesPrintNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("printed");
        QTest::newRow("empty box") << "  .  .    " << false;
        QTest::newRow("blanks stripped") << ".  ." << false;
        QTest::newRow("slashes") << "  /  /    " << false;
        QTest::newRow("a date") << "05.03.2024" << true;
    }
    void EmptyDatesPrintNothing()
    {
        QFETCH(QString, date);
        QFETCH(bool, printed);
        TTexts texts;
        texts[TBlankFields::DateField] = date;
        texts[TBlankFields::TermField] = date;
        const TPdfText pdf = Render(texts);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QStringList words;
        for (const TPdfWord &word : pdf.Words)
            words << word.Text;
        QStringList empty;
        for (const TPdfWord &word : FEmpty->Words)
            empty << word.Text;
        if (printed)
            QCOMPARE(words.count(date), 2);
        else
            QVERIFY2(words == empty, qPrintable(TPdfText::Describe(pdf.Words)));
    }

    // The order of every day fits its boxes in either edition; a field grown past its box is named, whichever
    // field it is, and only that one.
    void OverfullFieldsAreNamed_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("current");
        for (int field = 0; field < TBlankFields::OrderFieldCount; ++field) {
            if (field < TBlankFields::FieldCount)
                QTest::addRow("classic %d", field) << field << false;
            QTest::addRow("current %d", field) << field << true;
        }
    }
    void OverfullFieldsAreNamed()
    {
        QFETCH(int, field);
        QFETCH(bool, current);
        TTexts texts = NormalTexts();
        TBlankFields::TCurrentTexts extra;
        // The current form's reserved field has a box of 10 mm: it is empty on a real order.
        if (current) {
            extra = {"0", "770801001", "01", "18201061201010000510", "0", "0", "0", "0", "0", ""};
            texts[22].clear();
        }
        TBlankFields order(texts, &extra);
        TPrintFont font;
        font.Font = QFont(QStringLiteral("Arial"));
        font.Font.setPointSizeF(11);
        const auto overfull = [&] {
            TQRListForm form(current ? TQRListForm::TEdition::Current : TQRListForm::TEdition::Classic);
            order.FillForm(form, font);
            return form.OverfullFields();
        };
        QCOMPARE(overfull(), QList<int>());
        // A UIN of 25 digits prints whole in the current form's Код, shrunk as far as it needs.
        if (current) {
            order.SetFieldText(21, QStringLiteral("3221170816017371300000008"));
            QCOMPARE(overfull(), QList<int>());
        }
        QStringList words;
        for (int i = 0; i < 300; ++i)
            words << QStringLiteral("слово%1").arg(i);
        order.SetFieldText(field, words.join(QLatin1Char(' ')));
        QCOMPARE(overfull(), QList<int>{field});
    }

    void LargerPrintFontChangesOnlyTheFields()
    {
        const TFace face("Arial", 16);
        for (int field = 0; field < TBlankFields::FieldCount; ++field) {
            const QString text = NormalTexts().at(field);
            CheckLine(*FLarge, text, FieldPlace(field, text, face), face);
        }
        // The empty form holds the captions and the version line alone.
        QList<TPdfWord> rest;
        CheckUnmoved(*FEmpty, *FNormal, rest);
        CheckUnmoved(*FEmpty, *FLarge, rest);
    }

    void OverfullFieldIsCutAtItsBox_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QStringList lines;
        for (int i = 0; i < 8; ++i)
            lines << LongLine(40, i);
        QTest::newRow("number") << 0 << WithBreaks({"123456789012345", "234567890123456", "345678901234567"});
        QTest::newRow("date, centred") << 1 << WithBreaks(lines);
        QTest::newRow("amount in words") << 3 << WithBreaks(lines);
        QTest::newRow("account") << 6 << WithBreaks(lines);
        QTest::newRow("code") << 21 << WithBreaks(lines);
        QTest::newRow("payer, wrapped") << 7 << LongLine(80);
        QTest::newRow("purpose, wrapped") << 23 << LongLine(200);
        // A megabyte of text: only the start of each line can show, and only that start is laid out (a
        // centred line shows its middle: it is laid out whole).
        QStringList words;
        QStringList centred;
        for (int i = 0; i < 8; ++i) {
            words << QString(1 << 17, QChar(0x0436 + i));
            centred << LongLine(20000, i);
        }
        QTest::newRow("purpose, a line of 1 MB") << 23 << LongLine(150000);
        QTest::newRow("account, words of 128 KB") << 6 << WithBreaks(words);
        QTest::newRow("date, centred, lines of 128 KB") << 1 << WithBreaks(centred);
    }

    // What does not fit stays inside the box, cut at its right edge (a glyph that starts inside may
    // cross it: the clip cuts it on paper) and at its bottom; the box is filled up to those edges; a
    // wrapped field breaks between words.
    void OverfullFieldIsCutAtItsBox()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QList<TPdfWord> words;
        FieldWords(field, text, words);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!words.isEmpty());

        const TMemoRow &memo = Memos.at(field);
        const QRectF box = memo.Box();
        const TFace face("Arial", 11);
        for (const TPdfWord &word : words) {
            const QString where = TPdfText::Describe({word});
            QVERIFY2(word.Box.top() > box.top() - Exact && word.Box.top() < box.bottom(), qPrintable(where));
            QVERIFY2(word.Box.right() - face.Width(QString(word.Text.back())) < box.right() + Exact,
                     qPrintable(where));
            if (memo.Centred)
                QVERIFY2(word.Box.left() + face.Width(QString(word.Text.front())) > box.left() - Exact,
                         qPrintable(where));
            else
                QVERIFY2(word.Box.left() > box.left() - Exact, qPrintable(where));
        }

        const QList<QList<TPdfWord>> lines = TPdfText::Lines(words);
        QVERIFY2(
            lines.back().first().Box.top() + face.Height() >= box.bottom() - Exact,
            qPrintable(QStringLiteral("the last line printed: %1").arg(TPdfText::Describe(lines.back()))));
        if (memo.Wrap) {
            // Whole words, in their order, up to where the box ends.
            const QStringList source = text.split(QLatin1Char(' '));
            QStringList printed;
            for (const QList<TPdfWord> &line : lines) {
                QVERIFY2(std::abs(line.first().Box.left() - box.left()) < Exact,
                         qPrintable(TPdfText::Describe(line)));
                for (const TPdfWord &word : line)
                    printed << word.Text;
            }
            QCOMPARE(printed, source.mid(0, printed.size()));
            return;
        }
        // Each line of the text on a line of its own, each cut at the right edge.
        const QStringList source = TQRListForm::SplitLines(text);
        QVERIFY(lines.size() <= source.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString printed = Texts(lines.at(i));
            QVERIFY2(memo.Centred ? source.at(i).contains(printed) : source.at(i).startsWith(printed),
                     qPrintable(QStringLiteral("line %1 printed as \"%2\"").arg(i).arg(printed)));
            QVERIFY2(lines.at(i).back().Box.right() >= box.right() - face.Width(QStringLiteral(" ")) - Exact,
                     qPrintable(TPdfText::Describe(lines.at(i))));
        }
    }

    void PurposeWrapsBetweenWords()
    {
        const QString text = LongLine(45);
        QList<TPdfWord> words;
        FieldWords(TBlankFields::PurposeField, text, words);
        if (QTest::currentTestFailed())
            return;
        const QRectF box = Memos.at(TBlankFields::PurposeField).Box();
        const TFace face("Arial", 11);
        const QList<QList<TPdfWord>> lines = TPdfText::Lines(words);
        QVERIFY2(lines.size() >= 3, qPrintable(TPdfText::Describe(words)));

        QStringList printed;
        for (int i = 0; i < lines.size(); ++i) {
            const QList<TPdfWord> &line = lines.at(i);
            const QString where = TPdfText::Describe(line);
            QVERIFY2(std::abs(line.first().Box.left() - box.left()) < Exact, qPrintable(where));
            QVERIFY2(std::abs(line.first().Box.top() - (box.top() + i * face.Height())) < SizeTolerance,
                     qPrintable(where));
            QVERIFY2(line.back().Box.right() <= box.right() + Exact, qPrintable(where));
            // The line was full: its next word would not have fitted after a blank.
            if (i + 1 < lines.size())
                QVERIFY2(line.back().Box.right() + face.Width(QStringLiteral(" ")) +
                                 lines.at(i + 1).first().Box.width() >
                             box.right(),
                         qPrintable(where));
            for (const TPdfWord &word : line)
                printed << word.Text;
        }
        QCOMPARE(printed, text.split(QLatin1Char(' ')));
    }

    void LineBreaksStartLines_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // The lines as printed, one a line of the field; "" for a line left blank.
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("purpose, CR LF")
            << 23 << "Оплата по счету № 12\r\nНДС не облагается\r\nпо договору 7"
            << QStringList{"Оплата по счету № 12", "НДС не облагается", "по договору 7"};
        QTest::newRow("purpose, blank line")
            << 23 << "Оплата\r\n\r\nНДС нет" << QStringList{"Оплата", "", "НДС нет"};
        QTest::newRow("purpose, break first")
            << 23 << "\r\nвторая строка" << QStringList{"", "вторая строка"};
        QTest::newRow("payer, LF") << 7 << "ООО Ромашка\nг. Москва"
                                   << QStringList{"ООО Ромашка", "г. Москва"};
        QTest::newRow("account, CR") << 6 << "40702810900000000001\r40702810900000000002"
                                     << QStringList{"40702810900000000001", "40702810900000000002"};
    }

    void LineBreaksStartLines()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QList<TPdfWord> words;
        FieldWords(field, text, words);
        if (QTest::currentTestFailed())
            return;
        const QRectF box = Memos.at(field).Box();
        const TFace face("Arial", 11);
        const QList<QList<TPdfWord>> printed = TPdfText::Lines(words);
        QStringList expected = lines;
        expected.removeAll(QString());
        QCOMPARE(printed.size(), expected.size());
        int next = 0;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).isEmpty())
                continue;
            const QList<TPdfWord> &line = printed.at(next++);
            QCOMPARE(Texts(line), lines.at(i));
            const QPointF start = line.first().Box.topLeft();
            QVERIFY2(std::abs(start.x() - box.left()) < Exact &&
                         std::abs(start.y() - (box.top() + i * face.Height())) < SizeTolerance,
                     qPrintable(QStringLiteral("line %1: %2").arg(i).arg(TPdfText::Describe(line))));
        }
    }

    // However much the fields hold, in however large a font, the order is one page, every caption where
    // it was, and every text inside the box of a field.
    void OnePageEvenWhenEveryFieldIsOverfull()
    {
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines << LongLine(40, i);
        TTexts texts;
        texts.fill(WithBreaks(lines));
        const TPdfText pdf = Render(texts, 16);
        QVERIFY2(pdf.Error.isEmpty(), qPrintable(pdf.Error));
        QCOMPARE(pdf.Pages, 1);
        QList<TPdfWord> rest;
        CheckUnmoved(*FEmpty, pdf, rest);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!rest.isEmpty());
        const TFace face("Arial", 16);
        for (const TPdfWord &word : rest) {
            const bool inside = std::any_of(Memos.begin(), Memos.end(), [&](const TMemoRow &memo) {
                const QRectF box = memo.Box();
                return word.Box.top() > box.top() - Exact && word.Box.top() < box.bottom() &&
                       word.Box.left() + face.Width(QString(word.Text.front())) > box.left() - Exact &&
                       word.Box.right() - face.Width(QString(word.Text.back())) < box.right() + Exact;
            });
            QVERIFY2(inside, qPrintable(TPdfText::Describe({word})));
        }
    }
};

QTEST_MAIN(TestBlankPrint)
#include "tst_blank_print.moc"
