#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

// A PDF file as poppler reads it back: its page count and its words, each with its box in millimetres from
// the top-left corner of its sheet. poppler's box of a word runs from the face's ascent above the baseline
// to its descent below, as the file's font descriptor gives them, and from the origin of its first glyph to
// the end of the advance of its last.
struct TPdfWord
{
    QString Text;
    QRectF Box;
    int Page = 0;
};

class TPdfText
{
public:
    static constexpr double MmPerPoint = 25.4 / 72.0;
    // Words whose tops and bottoms differ by less stand on one line in one size.
    static constexpr double SameLine = 0.05;

    explicit TPdfText(const QString &pdfFile)
    {
        QByteArray info;
        if (!Run(QStringLiteral("pdfinfo"), {pdfFile}, info))
            return;
        for (const QByteArray &line : info.split('\n')) {
            if (line.startsWith("Pages:"))
                Pages = line.mid(6).trimmed().toInt();
        }
        QByteArray xhtml;
        if (!Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")}, xhtml))
            return;
        QXmlStreamReader reader(xhtml);
        int page = -1;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("page")) {
                ++page;
            } else if (reader.name() == QLatin1String("word")) {
                const auto at = [&](const char *name) {
                    return reader.attributes().value(QLatin1String(name)).toDouble() * MmPerPoint;
                };
                const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
                Words.append({reader.readElementText(), box, page});
            }
        }
        if (reader.hasError())
            Error = QStringLiteral("pdftotext gave unreadable output: %1").arg(reader.errorString());
    }

    // Every place where the words of text (split at blanks) stand in a row on one line, each the nearest
    // to the right of the one before.
    QList<QList<TPdfWord>> Find(const QString &text) const
    {
        const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<QList<TPdfWord>> found;
        if (tokens.isEmpty())
            return found;
        for (const TPdfWord &first : Words) {
            if (first.Text != tokens.first())
                continue;
            QList<TPdfWord> line{first};
            for (qsizetype i = 1; i < tokens.size(); ++i) {
                const TPdfWord *next = NextOnLine(line.back());
                if (!next || next->Text != tokens.at(i))
                    break;
                line.append(*next);
            }
            if (line.size() == tokens.size())
                found.append(line);
        }
        return found;
    }

    // The row of words that reads text and starts nearest to the point; empty when none reads it.
    QList<TPdfWord> FindNear(const QString &text, const QPointF &start) const
    {
        QList<TPdfWord> nearest;
        double distance = std::numeric_limits<double>::max();
        for (const QList<TPdfWord> &line : Find(text)) {
            const QPointF offset = line.first().Box.topLeft() - start;
            const double d = std::hypot(offset.x(), offset.y());
            if (d < distance) {
                distance = d;
                nearest = line;
            }
        }
        return nearest;
    }

    static bool OnOneLine(const QRectF &a, const QRectF &b)
    {
        return std::abs(a.top() - b.top()) < SameLine && std::abs(a.bottom() - b.bottom()) < SameLine;
    }

    // Words in reading order: lines from the top, words from the left.
    static QList<QList<TPdfWord>> Lines(QList<TPdfWord> words)
    {
        std::sort(words.begin(), words.end(), [](const TPdfWord &a, const TPdfWord &b) {
            return a.Box.top() < b.Box.top() - SameLine ||
                   (std::abs(a.Box.top() - b.Box.top()) < SameLine && a.Box.left() < b.Box.left());
        });
        QList<QList<TPdfWord>> lines;
        for (const TPdfWord &word : words) {
            if (lines.isEmpty() || std::abs(lines.back().first().Box.top() - word.Box.top()) >= SameLine)
                lines.append(QList<TPdfWord>());
            lines.back().append(word);
        }
        return lines;
    }

    // A length in millimetres as messages show it.
    static QString Mm(double value) { return QString::number(value, 'f', 2); }

    // The box around the words.
    static QRectF Bounds(const QList<TPdfWord> &words)
    {
        QRectF box;
        for (const TPdfWord &word : words)
            box = box.isNull() ? word.Box : box.united(word.Box);
        return box;
    }

    static QString Describe(const QList<TPdfWord> &words)
    {
        QStringList parts;
        for (const TPdfWord &word : words)
            parts << QStringLiteral("\"%1\" at (%2, %3)-(%4, %5)")
                         .arg(word.Text)
                         .arg(word.Box.left(), 0, 'f', 2)
                         .arg(word.Box.top(), 0, 'f', 2)
                         .arg(word.Box.right(), 0, 'f', 2)
                         .arg(word.Box.bottom(), 0, 'f', 2);
        return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
    }

    // Why the file could not be read back; "" when it was.
    QString Error;
    int Pages = 0;
    QList<TPdfWord> Words;

private:
    const TPdfWord *NextOnLine(const TPdfWord &word) const
    {
        const TPdfWord *next = nullptr;
        for (const TPdfWord &other : Words) {
            if (other.Page != word.Page || !OnOneLine(other.Box, word.Box) ||
                other.Box.left() < word.Box.right() - SameLine)
                continue;
            if (!next || other.Box.left() < next->Box.left())
                next = &other;
        }
        return next;
    }

    bool Run(const QString &program, const QStringList &arguments, QByteArray &output)
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            Error = QStringLiteral("%1 is not installed: the PDF cannot be read back (install poppler-utils)")
                        .arg(program);
            return false;
        }
        QProcess process;
        process.start(path, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            Error = QStringLiteral("%1 %2 failed: %3 %4")
                        .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(),
                             QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
        output = process.readAllStandardOutput();
        return true;
    }
};
