#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutForm;
}

// The About box: the program's name and version, a note on it, and links to the site, to a mail message to
// its makers and to the download page.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *Owner = nullptr);
    ~TAboutForm() override;

    const Ui::TAboutForm &Form() const { return *ui; }

    void OkBtnClick(QObject *Sender);
    void LabelVersionForegroundClick(QObject *Sender);
    void OstrelLabel1Click(QObject *Sender);
    void OstrelLabel2Click(QObject *Sender);

private:
    std::unique_ptr<Ui::TAboutForm> ui;
};

// The About box while it is shown, null otherwise.
extern TAboutForm *AboutForm;
