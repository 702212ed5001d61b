#include "app/Blank_main.h"
#include "app/Tbatchexport.h"
#include "app/Tcommandline.h"
#include "app/Tostrelerror.h"
#include "directory/Tbankdirectory.h"
#include "directory/Tbankdirectorydownload.h"
#include "platform/Exception.h"
#include "platform/Tapplication.h"
#include "platform/Tfontconfiguration.h"
#include "platform/Tglyphindexcache.h"
#include "platform/Tproductinfo.h"
#include "platform/Tunscaledoutlines.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

void ReportStartFailure(const QString &message)
{
    if (ErrorLog)
        ErrorLog->Message({QStringLiteral("-"), QStringLiteral("WinMain"), message,
                           QStringLiteral("Unknown error! Report to the author of a programme!")});
    else
        TApplication::ShowException(message);
}

void Print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A batch run says one line on failure and nothing else: Qt's notes about the session it runs in (no runtime
// folder under cron or in a container, say) stay off standard error.
const QtMessageHandler DefaultMessageHandler = qInstallMessageHandler(nullptr);

void QuietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        DefaultMessageHandler(type, context, message);
}

int ExportPdf(int &argc, char *argv[], const TCommandLine &command)
{
    qInstallMessageHandler(QuietMessages);
    // Fonts and the PDF writer need an application object, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TFontConfiguration::Load();
    QGuiApplication application(argc, argv);
    const QString error = TBatchExport::Run(command.PdfFile, command.OrderFiles);
    if (error.isEmpty())
        return 0;
    Print(stderr, QStringLiteral("vexilo: %1\n").arg(error));
    return 1;
}

// The exchange files need neither a window nor fonts: a core application is enough.
int Export1C(int &argc, char *argv[], const TCommandLine &command)
{
    qInstallMessageHandler(QuietMessages);
    QCoreApplication application(argc, argv);
    const QString error = TBatchExport::Export1C(command.ExchangeFile, command.OrderFiles);
    if (error.isEmpty())
        return 0;
    Print(stderr, QStringLiteral("vexilo: %1\n").arg(error));
    return 1;
}

// What the window's import would say goes to standard error line by line; a refused file is one line.
int Import1C(int &argc, char *argv[], const TCommandLine &command)
{
    qInstallMessageHandler(QuietMessages);
    QCoreApplication application(argc, argv);
    QStringList notes;
    const QString error = TBatchExport::Import1C(command.ExchangeFile, command.Folder, notes);
    if (!error.isEmpty()) {
        Print(stderr, QStringLiteral("vexilo: %1\n").arg(error));
        return 1;
    }
    for (const QString &note : notes)
        Print(stderr, QStringLiteral("vexilo: %1\n").arg(note));
    return 0;
}

int Check(int &argc, char *argv[], const TCommandLine &command)
{
    qInstallMessageHandler(QuietMessages);
    // The check measures the fields in the print font: fonts need an application object, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TFontConfiguration::Load();
    QGuiApplication application(argc, argv);
    QStringList problems;
    QStringList errors;
    TBatchExport::Check(command.OrderFiles, problems, errors);
    for (const QString &problem : problems)
        Print(stdout, problem + QLatin1Char('\n'));
    for (const QString &error : errors)
        Print(stderr, QStringLiteral("vexilo: %1\n").arg(error));
    return problems.isEmpty() && errors.isEmpty() ? 0 : 1;
}

// A file or an address; what is read is checked whole before it replaces the directory in use.
int UpdateBanks(int &argc, char *argv[], const TCommandLine &command)
{
    qInstallMessageHandler(QuietMessages);
    QCoreApplication application(argc, argv);
    const QString &source = command.BankSource;
    try {
        const bool online = source.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                            source.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
        const TBankDirectory directory =
            online ? TBankDirectory::FromBytes(TBankDirectoryDownload::Fetch(QUrl(source)))
                   : TBankDirectory::FromFile(source);
        directory.Install();
        Print(stdout, directory.Summary() + QLatin1Char('\n'));
        return 0;
    } catch (const Exception &e) {
        Print(stderr, QStringLiteral("vexilo: %1\n").arg(e.Message()));
    }
    return 1;
}

} // namespace

// FreeType's lookup of a glyph, from a table per face: the PDF writer asks for every code point of each face
// it embeds (platform/Tglyphindexcache.h).
extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong code)
{
    return TGlyphIndexCache::CharIndex(face, code);
}

extern "C" FT_Error FT_Done_Face(FT_Face face)
{
    return TGlyphIndexCache::DoneFace(face);
}

extern "C" FT_Error FT_Done_FreeType(FT_Library library)
{
    return TGlyphIndexCache::DoneFreeType(library);
}

// The PDF writer's loads of glyphs at the design size of their face, unhinted (platform/Tunscaledoutlines.h).
extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    return TUnscaledOutlines::LoadGlyph(face, glyph, flags);
}

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine command(arguments);
    switch (command.Action) {
    case TCommandLine::TAction::Help:
        Print(stdout, TCommandLine::HelpText());
        return 0;
    case TCommandLine::TAction::Version:
        Print(stdout, TCommandLine::VersionText());
        return 0;
    case TCommandLine::TAction::Error:
        Print(stderr, QStringLiteral("vexilo: %1\n%2\n").arg(command.Error, TCommandLine::UsageLine()));
        return 2;
    case TCommandLine::TAction::ExportPdf:
        return ExportPdf(argc, argv, command);
    case TCommandLine::TAction::Export1C:
        return Export1C(argc, argv, command);
    case TCommandLine::TAction::Import1C:
        return Import1C(argc, argv, command);
    case TCommandLine::TAction::Check:
        return Check(argc, argv, command);
    case TCommandLine::TAction::UpdateBanks:
        return UpdateBanks(argc, argv, command);
    case TCommandLine::TAction::Window:
        break;
    }

    TFontConfiguration::Load();
    TApplication application(argc, argv);
    try {
        TApplication::SetTitle(TProductInfo::Title());
        // Lets the desktop match the windows with the menu entry and its icon.
        QGuiApplication::setDesktopFileName(TProductInfo::DesktopId());
        TFormVexilo FormVexilo;
        FormVexilo.show();
        // Opened once the window is up, so that a message about the file stands over it; a failure is then an
        // event handler's and leaves the window open.
        if (!command.OrderFile.isEmpty())
            QTimer::singleShot(0, &FormVexilo,
                               [&FormVexilo, &command] { FormVexilo.OpenDocument(command.OrderFile); });
        application.exec();
    } catch (const Exception &e) {
        ReportStartFailure(e.Message());
    } catch (const std::exception &e) {
        ReportStartFailure(QString::fromLocal8Bit(e.what()));
    }
    delete ErrorLog;
    ErrorLog = nullptr;
    return 0;
}
