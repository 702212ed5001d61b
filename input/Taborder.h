#pragma once

#include <QList>
#include <array>
#include <cstdint>

// The three focus orders of the 24 fields.
using TTabulateType = std::int8_t;
constexpr TTabulateType ttBlank = 0;
constexpr TTabulateType ttByLine = 1;
constexpr TTabulateType ttByColumn = 2;

constexpr int TabFieldCount = 24;

// The place each field (by its index) takes in the Tab sequence.
extern const std::array<std::uint8_t, TabFieldCount> TabOrderByLine;
extern const std::array<std::uint8_t, TabFieldCount> TabOrderByColumn;

// The position table of a type: the identity for ttBlank. Any other type has none (throws Exception).
std::array<std::uint8_t, TabFieldCount> TabPositions(TTabulateType type);
// The field indexes in the order Tab visits them.
QList<int> TabSequence(TTabulateType type);
// The same with the current edition's fields (indexes 24-33) where the form puts them: the payer's and the
// payee's КПП after their ИНН, 101 after the kind of payment, the tax row 104-110 before the purpose.
QList<int> OrderTabSequence(TTabulateType type);
