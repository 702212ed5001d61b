#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Exception.h"
#include "platform/Tapplication.h"
#include "platform/Tproductinfo.h"

namespace {

void ReportStartFailure(const QString &message)
{
    if (ErrorLog)
        ErrorLog->Message({QStringLiteral("-"), QStringLiteral("WinMain"), message,
                           QStringLiteral("Unknown error! Report to the author of a programme!")});
    else
        TApplication::ShowException(message);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    try {
        TApplication::SetTitle(TProductInfo::Title());
        TFormVexilo FormVexilo;
        FormVexilo.show();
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
