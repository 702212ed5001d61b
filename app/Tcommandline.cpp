/*
 * Turns the process arguments into one action and its files, and refuses a contradictory or
 * incomplete command by setting TAction::Error with a text rather than throwing. Help and version
 * are checked first. Then at most one batch option may be set, and each batch option checks how
 * many positional arguments it needs. When no option is set, at most one positional argument is
 * accepted, and it names the order to open in the window. The usage, help and version texts are
 * returned as strings so that the caller chooses where to print them.
 */
#include "app/Tcommandline.h"

#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"

#include <QCommandLineParser>

TCommandLine::TCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // With ParseAsLongOptions a single-dash word such as -pdf is read as --pdf, not as a cluster
    // of one-letter options p, d and f.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    // Giving a value name makes --pdf, --export-1c, --import-1c and --update-banks take a value;
    // --check has none and is a plain flag.
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    const QCommandLineOption export1c(QStringLiteral("export-1c"), QString(), QStringLiteral("file"));
    const QCommandLineOption import1c(QStringLiteral("import-1c"), QString(), QStringLiteral("file"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption updateBanks(QStringLiteral("update-banks"), QString(), QStringLiteral("source"));
    parser.addOptions({help, version, pdf, export1c, import1c, check, updateBanks});
    // parse, unlike process, neither prints nor exits: an unknown option or a missing value
    // becomes TAction::Error with Qt's text. The first argument is the program's name, so
    // positionalArguments holds only the files.
    if (!parser.parse(arguments)) {
        Action = TAction::Error;
        Error = parser.errorText();
        return;
    }
    // Help and version win over everything after them, even a conflict: "--pdf a.pdf --check
    // --help" gives Help, not Error.
    if (parser.isSet(help)) {
        Action = TAction::Help;
        return;
    }
    if (parser.isSet(version)) {
        Action = TAction::Version;
        return;
    }
    const QStringList files = parser.positionalArguments();
    // Counts the batch options as integers: --pdf with --check sums to 2 and is refused, and 0
    // leaves the window action.
    if (int(parser.isSet(pdf)) + int(parser.isSet(export1c)) + int(parser.isSet(import1c)) +
            int(parser.isSet(check)) + int(parser.isSet(updateBanks)) >
        1) {
        Action = TAction::Error;
        Error = QStringLiteral("--pdf, --export-1c, --import-1c, --check и --update-banks не даются вместе");
        return;
    }
    if (parser.isSet(updateBanks)) {
        BankSource = parser.value(updateBanks);
        // The source comes from the option's value, so any positional argument is an error, and so
        // is an empty value such as --update-banks="".
        if (!files.isEmpty() || BankSource.isEmpty()) {
            Action = TAction::Error;
            Error = QStringLiteral("для --update-banks нужен один файл или адрес справочника БИК");
            return;
        }
        Action = TAction::UpdateBanks;
        return;
    }
    if (parser.isSet(import1c)) {
        ExchangeFile = parser.value(import1c);
        // Exactly one positional argument, the folder: "--import-1c x.txt a b" has two and is
        // refused, and an empty folder string is refused too.
        if (files.size() != 1 || ExchangeFile.isEmpty() || files.first().isEmpty()) {
            Action = TAction::Error;
            Error = QStringLiteral("для --import-1c нужны имя файла обмена и одна папка для документов");
            return;
        }
        Folder = files.first();
        Action = TAction::Import1C;
        return;
    }
    if (parser.isSet(export1c)) {
        ExchangeFile = parser.value(export1c);
        // Export and PDF both take any number of orders, kept in OrderFiles in the order given on
        // the command line.
        if (files.isEmpty() || ExchangeFile.isEmpty()) {
            Action = TAction::Error;
            Error =
                QStringLiteral("для --export-1c нужны имя файла обмена и хотя бы одно платежное поручение");
            return;
        }
        OrderFiles = files;
        Action = TAction::Export1C;
        return;
    }
    if (parser.isSet(check)) {
        if (files.isEmpty()) {
            Action = TAction::Error;
            Error = QStringLiteral("для --check нужно хотя бы одно платежное поручение");
            return;
        }
        OrderFiles = files;
        Action = TAction::Check;
        return;
    }
    if (parser.isSet(pdf)) {
        PdfFile = parser.value(pdf);
        if (files.isEmpty() || PdfFile.isEmpty()) {
            Action = TAction::Error;
            Error = QStringLiteral("для --pdf нужны имя файла PDF и хотя бы одно платежное поручение");
            return;
        }
        OrderFiles = files;
        Action = TAction::ExportPdf;
        return;
    }
    // Without a batch option only one order can be opened, and the error names the second
    // argument: "a.vxl b.vxl" reports b.vxl.
    if (files.size() > 1) {
        Action = TAction::Error;
        Error = QStringLiteral("лишний параметр: %1").arg(files.at(1));
        return;
    }
    // With no files Action keeps its default, Window, and OrderFile stays empty, which stands for
    // an empty window.
    if (!files.isEmpty())
        OrderFile = files.first();
}

QString TCommandLine::UsageLine()
{
    return QStringLiteral(
        "Использование: vexilo [ПОРУЧЕНИЕ.vxl | --pdf ФАЙЛ.pdf ПОРУЧЕНИЕ.vxl... | --export-1c ФАЙЛ.txt "
        "ПОРУЧЕНИЕ.vxl... | --import-1c ФАЙЛ.txt ПАПКА | --check ПОРУЧЕНИЕ.vxl... | --update-banks "
        "ФАЙЛ|АДРЕС | --help | --version]");
}

// Starts with UsageLine so that the usage printed for a wrong command and the help's first line
// are the same text.
QString TCommandLine::HelpText()
{
    return UsageLine() +
           QStringLiteral(
               "\n\n"
               "Открывает окно платежного поручения (форма 0401060): пустое или с поручением\n"
               "из файла ПОРУЧЕНИЕ.vxl, как команда Файл - Открыть.\n\n"
               "  --pdf ФАЙЛ.pdf ПОРУЧЕНИЕ.vxl...\n"
               "                 записывает платежные поручения в один файл PDF, по странице на\n"
               "                 поручение в заданном порядке, так, как их напечатал бы принтер\n"
               "                 (шрифт печати - из настроек пользователя), и выходит; окно не\n"
               "                 открывается, дисплей не нужен. Документ прежней версии\n"
               "                 преобразуется без вопроса, сам файл не меняется. Все поручения\n"
               "                 читаются до записи. Код выхода 0 - файл записан, 1 - ошибка (ее\n"
               "                 причина и имя файла - одной строкой в стандартном потоке ошибок;\n"
               "                 файл PDF тогда не создается, прежний остается как был),\n"
               "                 2 - неверная команда.\n"
               "  --export-1c ФАЙЛ.txt ПОРУЧЕНИЕ.vxl...\n"
               "                 записывает платежные поручения в один файл обмена с 1С\n"
               "                 (1CClientBankExchange, версия 1.03, Windows-1251), как команда\n"
               "                 Файл - Экспорт в 1С, и выходит. Код выхода 0 - файл записан,\n"
               "                 1 - ошибка (причина - в стандартном потоке ошибок, файл тогда\n"
               "                 не создается), 2 - неверная команда.\n"
               "  --import-1c ФАЙЛ.txt ПАПКА\n"
               "                 читает файл обмена с 1С, как команда Файл - Импорт из 1С, и\n"
               "                 записывает каждое платежное поручение из него документом в\n"
               "                 ПАПКУ (создается, если ее нет); имя документа - номер и дата\n"
               "                 поручения (\"15 от 05.03.2024.vxl\"), занятое имя получает\n"
               "                 \" (2)\", \" (3)\"..., ни один файл не перезаписывается. Пропущенные\n"
               "                 документы других видов и непрочитанные значения - в стандартном\n"
               "                 потоке ошибок. Код выхода 0 - документы записаны, 1 - файл не\n"
               "                 принят (причина - одной строкой в стандартном потоке ошибок,\n"
               "                 тогда не записывается ничего), 2 - неверная команда.\n"
               "  --check ПОРУЧЕНИЕ.vxl...\n"
               "                 проверяет поручения, как команда Файл - Проверить платежное\n"
               "                 поручение (F9), с проверками, включенными в меню Опции: по строке\n"
               "                 на каждую ошибку (ФАЙЛ: поле: что не так) в стандартный поток\n"
               "                 вывода. Код выхода 0 - ошибок нет, 1 - найдены ошибки или файл\n"
               "                 не прочитан (причина - в стандартном потоке ошибок), 2 - неверная\n"
               "                 команда.\n"
               "  --update-banks ФАЙЛ|АДРЕС\n"
               "                 загружает справочник БИК Банка России (ED807) из файла (архив ZIP,\n"
               "                 как его публикует Банк России, или файл XML из него) или, если\n"
               "                 АДРЕС начинается с http:// или https://, из Интернета; проверяет\n"
               "                 его целиком и делает справочником программы, как команды меню\n"
               "                 Опции - Справочник БИК, и выходит; дисплей не нужен. Выводит\n"
               "                 строку \"Справочник БИК от ДАТА: N участников.\" Код выхода 0 -\n"
               "                 справочник загружен, 1 - не загружен (причина - в стандартном\n"
               "                 потоке ошибок, прежний справочник не меняется), 2 - неверная\n"
               "                 команда.\n"
               "  -h, --help     показывает эту справку и выходит\n"
               "  -v, --version  показывает версию программы и выходит\n");
}

QString TCommandLine::VersionText()
{
    // Title, a space, the version number turned to text by FloatToStr, and a trailing newline so
    // that the caller can print the result as it is.
    return TProductInfo::Title() + QLatin1Char(' ') + FloatToStr(TProductInfo::Version) + QLatin1Char('\n');
}
