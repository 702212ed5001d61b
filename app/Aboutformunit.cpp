#include "app/Aboutformunit.h"

#include "platform/Tdialogs.h"
#include "platform/Tfontmap.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "ui_Aboutformunit.h"

#include <QUrl>

TAboutForm *AboutForm = nullptr;

// The application's icon comes from the main window's resource, kept in this static library.
static void InitAboutResources()
{
    Q_INIT_RESOURCE(Blank_main);
}

TAboutForm::TAboutForm(QWidget *Owner) : QDialog(Owner), ui(std::make_unique<Ui::TAboutForm>())
{
    InitAboutResources();
    ui->setupUi(this);
    TFontMap::MapWidgetTree(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(215, 215);
    // The maker by the short name: the line ends at the panel's edge.
    ui->LabelVersionForeground->setText(ui->LabelVersionForeground->text() +
                                        FloatToStr(TProductInfo::Version) + QStringLiteral(" © Vexilo"));
    ui->LabelVersionBackground->setText(ui->LabelVersionForeground->text());
    connect(ui->OkBtn, &TOstrelFlatButton::OnClick, this, &TAboutForm::OkBtnClick);
    connect(ui->LabelVersionForeground, &TLabel::OnClick, this, &TAboutForm::LabelVersionForegroundClick);
    connect(ui->OstrelLabel1, &TLabel::OnClick, this, &TAboutForm::OstrelLabel1Click);
    connect(ui->OstrelLabel2, &TLabel::OnClick, this, &TAboutForm::OstrelLabel2Click);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::OkBtnClick(QObject *)
{
    accept();
}

void TAboutForm::LabelVersionForegroundClick(QObject *)
{
    TDialogs::Instance().OpenUrl(QUrl(TProductInfo::SiteAddress()));
}

void TAboutForm::OstrelLabel1Click(QObject *)
{
    TDialogs::Instance().OpenUrl(QUrl(TProductInfo::MailAddress()));
}

void TAboutForm::OstrelLabel2Click(QObject *Sender)
{
    TDialogs::Instance().OpenUrl(QUrl(TProductInfo::DownloadAddress()));
    LabelVersionForegroundClick(Sender);
}
