#include "controls/Passwordstyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>

// On a copy of the application's style, so the edit looks as every other one does.
TPasswordStyle::TPasswordStyle(QChar character)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), FCharacter(character)
{
}

void TPasswordStyle::Apply(QLineEdit *edit, const QString &passwordChar)
{
    TPasswordStyle *old = edit->findChild<TPasswordStyle *>(QString(), Qt::FindDirectChildrenOnly);
    if (passwordChar.isEmpty()) {
        edit->setEchoMode(QLineEdit::Normal);
        if (old) {
            edit->setStyle(nullptr);
            delete old;
        }
        return;
    }
    auto *style = new TPasswordStyle(passwordChar.at(0));
    style->setParent(edit);
    edit->setStyle(style);
    delete old;
    edit->setEchoMode(QLineEdit::Password);
}

int TPasswordStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return FCharacter.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
