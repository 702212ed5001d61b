#pragma once

#include <QProxyStyle>

class QLineEdit;

// The style of a password edit that hides every character behind one chosen character, where Qt's own
// styles show theirs.
class TPasswordStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Hides the edit's text behind the first character of passwordChar, or shows it again when that is
    // empty. The style belongs to the edit.
    static void Apply(QLineEdit *edit, const QString &passwordChar);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    explicit TPasswordStyle(QChar character);

    QChar FCharacter;
};
