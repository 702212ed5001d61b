#include "input/Taborder.h"

#include "platform/Exception.h"

#include <QString>

const std::array<std::uint8_t, TabFieldCount> TabOrderByLine = {
    0, 1, 2, 3, 4, 5, 7, 6, 8, 10, 9, 11, 13, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
const std::array<std::uint8_t, TabFieldCount> TabOrderByColumn = {
    0, 1, 2, 3, 4, 6, 7, 5, 9, 10, 8, 12, 13, 11, 14, 16, 17, 20, 18, 21, 15, 19, 22, 23};

std::array<std::uint8_t, TabFieldCount> TabPositions(TTabulateType type)
{
    switch (type) {
    case ttBlank: {
        std::array<std::uint8_t, TabFieldCount> identity{};
        for (int i = 0; i < TabFieldCount; ++i)
            identity[i] = std::uint8_t(i);
        return identity;
    }
    case ttByLine:
        return TabOrderByLine;
    case ttByColumn:
        return TabOrderByColumn;
    default:
        throw Exception(QStringLiteral("Неизвестный тип перехода: %1.").arg(int(type)));
    }
}

QList<int> TabSequence(TTabulateType type)
{
    const auto positions = TabPositions(type);
    QList<int> sequence(TabFieldCount, -1);
    for (int i = 0; i < TabFieldCount; ++i)
        sequence[positions[i]] = i;
    return sequence;
}

QList<int> OrderTabSequence(TTabulateType type)
{
    // The indexes the order's field set gives them: 24 and 25 the КПП, 26 the status, 27-33 the tax row.
    constexpr int PaymentKind = 2, PayerInn = 4, PayeeInn = 14, Purpose = 23;
    QList<int> sequence = TabSequence(type);
    sequence.insert(sequence.indexOf(PaymentKind) + 1, 26);
    sequence.insert(sequence.indexOf(PayerInn) + 1, 24);
    sequence.insert(sequence.indexOf(PayeeInn) + 1, 25);
    const qsizetype purpose = sequence.indexOf(Purpose);
    for (int field = 33; field >= 27; --field)
        sequence.insert(purpose, field);
    return sequence;
}
