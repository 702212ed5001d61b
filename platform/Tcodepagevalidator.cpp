#include "platform/Tcodepagevalidator.h"

#include "platform/Tcodepage.h"

TCodePageValidator::TCodePageValidator(QObject *parent) : QValidator(parent) {}

QValidator::State TCodePageValidator::validate(QString &input, int &) const
{
    return TCodePage::CanEncode(input) ? Acceptable : Invalid;
}
