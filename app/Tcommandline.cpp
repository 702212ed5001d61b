#include "app/Tcommandline.h"

#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"

#include <QCommandLineParser>

TCommandLine::TCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    parser.addOptions({help, version, pdf});
    if (!parser.parse(arguments)) {
        Action = TAction::Error;
        Error = parser.errorText();
        return;
    }
    if (parser.isSet(help)) {
        Action = TAction::Help;
        return;
    }
    if (parser.isSet(version)) {
        Action = TAction::Version;
        return;
    }
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(pdf)) {
        PdfFile = parser.value(pdf);
        if (files.size() != 1 || PdfFile.isEmpty()) {
            Action = TAction::Error;
            Error = QStringLiteral("для --pdf нужны имя файла PDF и одно платежное поручение");
            return;
        }
        OrderFile = files.first();
        Action = TAction::ExportPdf;
        return;
    }
    if (files.size() > 1) {
        Action = TAction::Error;
        Error = QStringLiteral("лишний параметр: %1").arg(files.at(1));
        return;
    }
    if (!files.isEmpty())
        OrderFile = files.first();
}

QString TCommandLine::UsageLine()
{
    return QStringLiteral(
        "Использование: vexilo [ПОРУЧЕНИЕ.vxl | --pdf ФАЙЛ.pdf ПОРУЧЕНИЕ.vxl | --help | --version]");
}

QString TCommandLine::HelpText()
{
    return UsageLine() +
           QStringLiteral(
               "\n\n"
               "Открывает окно платежного поручения (форма 0401060): пустое или с поручением\n"
               "из файла ПОРУЧЕНИЕ.vxl, как команда Файл - Открыть.\n\n"
               "  --pdf ФАЙЛ.pdf ПОРУЧЕНИЕ.vxl\n"
               "                 записывает платежное поручение в файл PDF так, как его напечатал\n"
               "                 бы принтер (шрифт печати - из настроек пользователя), и выходит;\n"
               "                 окно не открывается, дисплей не нужен. Документ прежней версии\n"
               "                 преобразуется без вопроса, сам файл не меняется. Код выхода 0 -\n"
               "                 файл записан, 1 - ошибка (ее причина - в стандартном потоке\n"
               "                 ошибок, файл PDF тогда не создается), 2 - неверная команда.\n"
               "  -h, --help     показывает эту справку и выходит\n"
               "  -v, --version  показывает версию программы и выходит\n");
}

QString TCommandLine::VersionText()
{
    return TProductInfo::Title() + QLatin1Char(' ') + FloatToStr(TProductInfo::Version) + QLatin1Char('\n');
}
