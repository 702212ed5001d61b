// The About box as the user meets it: opened from the main window's menu or with Alt+F1, read, its links
// clicked, closed with its button or the title bar's close button. Opened addresses go through the scripted
// dialogs.
#include "app/Aboutformunit.h"
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "platform/Tapplication.h"
#include "platform/Tfontmap.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Aboutformunit.h"
#include "ui_Blank_main.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs a step once the About box is up, from inside its modal loop; closes it after 10 s whatever happens,
// so that a failing step cannot leave the test waiting.
void WhenShown(const std::function<void(TAboutForm *)> &step)
{
    auto *poll = new QTimer;
    const QDeadlineTimer hangGuard(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, hangGuard, step] {
        if (AboutForm && AboutForm->isVisible()) {
            poll->stop();
            step(AboutForm);
        } else if (!hangGuard.hasExpired()) {
            return;
        }
        if (AboutForm && hangGuard.hasExpired())
            AboutForm->reject();
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

class TestAboutForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void VersionText_data();
    void VersionText();
    void Layout();
    void Links_data();
    void Links();
    void LinksLightUpUnderTheMouse();
    void EndsWith_data();
    void EndsWith();
    void OpensCentredOverTheWindow_data();
    void OpensCentredOverTheWindow();

private:
    QTemporaryDir Home;
};

void TestAboutForm::initTestCase()
{
    QVERIFY(Home.isValid());
}

void TestAboutForm::cleanup()
{
    TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
}

void TestAboutForm::VersionText_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << QChar(',') << QStringLiteral("Vexilo Версия 1,61 © Vexilo");
    QTest::newRow("point") << QChar('.') << QStringLiteral("Vexilo Версия 1.61 © Vexilo");
}

void TestAboutForm::VersionText()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    TAboutForm form;
    QCOMPARE(form.Form().LabelVersionForeground->text(), text);
    QCOMPARE(form.Form().LabelVersionBackground->text(), text);
}

// The nested panels and the parts that make the look: the frame lines, the embossed version, the links.
void TestAboutForm::Layout()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Ui::TAboutForm &ui = form.Form();
    QCOMPARE(form.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(form.size(), QSize(215, 215));
    QCOMPARE(ui.Panel1->geometry(), QRect(0, 0, 215, 190));
    QCOMPARE(ui.Panel2->geometry(), QRect(6, 6, 203, 178));
    QCOMPARE(ui.Panel3->geometry(), QRect(1, 1, 201, 79));
    QCOMPARE(ui.Panel5->geometry(), QRect(1, 81, 201, 96));
    QCOMPARE(ui.OkBtn->geometry(), QRect(0, 193, 215, 22));
    QCOMPARE(ui.ImageAbout->mapTo(ui.Panel3, QPoint()), QPoint(7, 7));
    QVERIFY(!ui.ImageAbout->pixmap().isNull());
    QCOMPARE(quint32(ui.Panel2->GetColor()), quint32(clBtnShadow));
    // The white copy one pixel lower and to the left, beneath the navy text.
    QCOMPARE(ui.LabelVersionBackground->pos() - ui.LabelVersionForeground->pos(), QPoint(-1, 1));
    QCOMPARE(quint32(ui.LabelVersionBackground->GetFontColor()), quint32(clWhite));
    QVERIFY(!ui.LabelVersionBackground->GetTransparent());
    QVERIFY(ui.Panel3->children().indexOf(ui.LabelVersionBackground) <
            ui.Panel3->children().indexOf(ui.LabelVersionForeground));
    for (TOstrelLabel *link : {ui.LabelVersionForeground, ui.OstrelLabel1, ui.OstrelLabel2}) {
        QCOMPARE(quint32(link->GetFontColor()), quint32(clNavy));
        QCOMPARE(quint32(link->GetHotTrackColor()), quint32(clBlue));
        QVERIFY(link->GetTransparent());
        QVERIFY(!link->toolTip().isEmpty());
    }
    QVERIFY(ui.OstrelLabel1->font().underline());
    QVERIFY(ui.OstrelLabel2->wordWrap());
    QCOMPARE(ui.OstrelLabel1->text(), QStringLiteral("support@vexilo.example.org"));
    QCOMPARE(ui.OkBtn->GetButtonCaption(), QStringLiteral("&Ok"));
    QCOMPARE(quint32(ui.OkBtn->GetFontColor()), quint32(clActiveCaption));
    QCOMPARE(quint32(ui.OkBtn->GetHotTrackColor()), quint32(clAutoHotTrack));
    // The design's faces stand for installed ones.
    QCOMPARE(ui.Label2->font().family(), TFontMap::MapFamily(QStringLiteral("Arial")));
    QCOMPARE(form.font().family(), TFontMap::MapFamily(QStringLiteral("MS Sans Serif")));
    // The download address breaks at its slash onto a second line inside the panel.
    QVERIFY(ui.OstrelLabel2->heightForWidth(162) > ui.OstrelLabel2->fontMetrics().height());
}

void TestAboutForm::Links_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("version: the site")
        << "LabelVersionForeground" << QStringList{TProductInfo::SiteAddress()};
    QTest::newRow("mail") << "OstrelLabel1" << QStringList{TProductInfo::MailAddress()};
    QTest::newRow("download: the page, then the site")
        << "OstrelLabel2" << QStringList{TProductInfo::DownloadAddress(), TProductInfo::SiteAddress()};
}

void TestAboutForm::Links()
{
    QFETCH(QString, label);
    QFETCH(QStringList, addresses);
    TScriptedDialogs dialogs;
    // Nothing to open with: the box shows nothing about it either.
    dialogs.SetOpenUrlResult(false);
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *link = form.findChild<TOstrelLabel *>(label);
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    QStringList opened;
    for (const TDialogCall &call : dialogs.Calls(TDialogCall::TKind::OpenUrl))
        opened << call.Url.toString();
    QCOMPARE(opened, addresses);
    QCOMPARE(dialogs.Calls().size(), addresses.size());
    QVERIFY(form.isVisible());
    QCOMPARE(QUrl(TProductInfo::MailAddress()).scheme(), QStringLiteral("mailto"));
}

void TestAboutForm::LinksLightUpUnderTheMouse()
{
    TAboutForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TOstrelLabel *link = form.Form().OstrelLabel1;
    QTest::mouseMove(&form, QPoint(200, 200));
    QTest::mouseMove(link, QPoint(5, 5));
    QTRY_COMPARE(quint32(link->GetFontColor()), quint32(clBlue));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&form, QPoint(200, 150));
    QTRY_COMPARE(quint32(link->GetFontColor()), quint32(clNavy));
}

// Both ways out end the modal show: OK with the OK result, the close button without it.
void TestAboutForm::EndsWith_data()
{
    QTest::addColumn<bool>("okButton");
    QTest::addColumn<int>("result");
    QTest::newRow("OK button") << true << int(QDialog::Accepted);
    QTest::newRow("close button") << false << int(QDialog::Rejected);
}

void TestAboutForm::EndsWith()
{
    QFETCH(bool, okButton);
    QFETCH(int, result);
    TAboutForm form;
    AboutForm = &form;
    WhenShown([okButton](TAboutForm *box) {
        if (okButton) {
            QTest::mouseClick(box->Form().OkBtn->Button(), Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            // What the window system sends for the title bar's close button.
            QCloseEvent close;
            QCoreApplication::sendEvent(box->windowHandle(), &close);
        }
    });
    const int answer = form.exec();
    AboutForm = nullptr;
    QCOMPARE(answer, result);
    QVERIFY(!form.isVisible());
}

void TestAboutForm::OpensCentredOverTheWindow_data()
{
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("menu, top left") << QPoint(0, 0) << false;
    QTest::newRow("Alt+F1, moved") << QPoint(137, 61) << true;
    QTest::newRow("menu, partly off the screen") << QPoint(-301, -157) << false;
}

void TestAboutForm::OpensCentredOverTheWindow()
{
    QFETCH(QPoint, windowAt);
    QFETCH(bool, shortcut);
    TScriptedDialogs dialogs;
    TFormVexilo window;
    ErrorLog->LogFileName = Home.filePath(QStringLiteral("Errors.log"));
    window.move(windowAt);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.Form().AboutMenuItem->isEnabled());

    const QRect outer = window.frameGeometry();
    QRect shownAt;
    QSize client;
    bool modal = false;
    QPointer<TAboutForm> shown;
    WhenShown([&](TAboutForm *box) {
        shown = box;
        shownAt = box->frameGeometry();
        client = box->size();
        modal = box->isModal() && box->parentWidget() == &window;
        box->Form().OkBtn->Button()->click();
    });
    if (shortcut)
        QTest::keyClick(&window, Qt::Key_F1, Qt::AltModifier);
    else
        window.Form().AboutMenuItem->trigger();

    QVERIFY(modal);
    // Both outer sizes: the box's frame (the platform gives one even here) counts as the window's does.
    QCOMPARE(client, QSize(215, 215));
    const QPoint expected(outer.left() + (outer.width() - shownAt.width()) / 2,
                          outer.top() + (outer.height() - shownAt.height()) / 2);
    QCOMPARE(shownAt.topLeft(), expected);
    // Gone after it closed, and the window takes commands again.
    QVERIFY(shown.isNull());
    QCOMPARE(AboutForm, nullptr);
    QVERIFY(window.isEnabled());
}

VEXILO_WINDOW_TEST_MAIN(TestAboutForm)

#include "tst_aboutformunit.moc"
