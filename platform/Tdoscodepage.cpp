#include "platform/Tdoscodepage.h"

#include "platform/Exception.h"

namespace {

// The upper half of code page 866; the lower half is ASCII. Qt decodes it only when built with ICU, so the
// table is our own.
constexpr char16_t Upper[128] = {
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■', u'\u00A0',
};

} // namespace

QString TDosCodePage::Decode(const char *bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(bytes[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(Upper[b - 0x80]);
    }
    return text;
}

namespace {

// The byte of a character, or -1 when the code page has none.
int ByteOf(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    for (int i = 0; i < 128; ++i) {
        if (Upper[i] == c.unicode())
            return 0x80 + i;
    }
    return -1;
}

} // namespace

bool TDosCodePage::CanEncode(QChar c)
{
    return ByteOf(c) >= 0;
}

QByteArray TDosCodePage::Encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int byte = ByteOf(c);
        if (byte < 0)
            throw Exception(QStringLiteral("Символ «%1» нельзя записать в кодировке DOS (866).").arg(c));
        bytes.append(char(byte));
    }
    return bytes;
}
