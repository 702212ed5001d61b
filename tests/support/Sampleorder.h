#pragma once

#include <QString>
#include <QStringList>
#include <array>

// A tax payment whose every number passes the bank's checks: the payer's bank of the Bank of Russia's
// worked example (BIK 049805746, its accounts with their keys), the treasury in Moscow as the payee's bank,
// the single tax payment's recipient and a UIN with its check digit.
inline std::array<QString, 24> SampleTaxOrder()
{
    return {"15",
            "05.03.2024",
            "электронно",
            "Одна тысяча пятьсот рублей 50 копеек",
            "7707083893",
            "1500-50",
            "40602810700000000025",
            "ООО \"Ромашка\"",
            "049805746",
            "30101810800000000746",
            "Банк",
            "004525988",
            "40102810545370000003",
            "ГУ Банка России по ЦФО//УФК по г. Москве",
            "7727406020",
            "03100643000000018500",
            "01",
            "  .  .    ",
            "",
            "5",
            "Казначейство России (ФНС России)",
            "18810577260848002037",
            "",
            "Единый налоговый платеж\r\nбез НДС"};
}

inline QStringList SampleTaxOrderList()
{
    const std::array<QString, 24> order = SampleTaxOrder();
    return QStringList(order.begin(), order.end());
}
