#include "Controlsgallery.h"

#include "controls/Osflatpanel.h"
#include "controls/Ostrelcaption.h"
#include "controls/Ostrelflatbutton.h"
#include "controls/Ostrellabel.h"
#include "controls/Ostrelsimplespeedbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A flat panel around a line edit, as the flat edits are built.
QWidget *FlatPanelSample(QWidget *parent)
{
    auto *panel = new TOsFlatPanel(parent);
    auto *edit = new QLineEdit(QStringLiteral("Текст"), panel);
    edit->setFrame(false);
    edit->setProperty("Align", TPanel::alClient);
    return panel;
}

// The drop-down menu the buttons and the caption open; it belongs to the sample.
QMenu *SampleMenu(QWidget *owner)
{
    auto *menu = new QMenu(owner);
    menu->addAction(QStringLiteral("Первый пункт"));
    menu->addAction(QStringLiteral("Второй пункт"));
    return menu;
}

QWidget *SimpleSpeedButtonSample(QWidget *parent)
{
    auto *button = new TOstrelSimpleSpeedButton(parent);
    button->setText(QStringLiteral("Меню"));
    button->resize(75, 22);
    button->SetDropdownMenu(SampleMenu(button));
    return button;
}

QWidget *FlatButtonSample(QWidget *parent)
{
    auto *button = new TOstrelFlatButton(parent);
    button->SetButtonCaption(QStringLiteral("&Ok"));
    return button;
}

QWidget *CaptionSample(QWidget *parent)
{
    auto *caption = new TOstrelCaption(parent);
    caption->SetButtonCaption(QStringLiteral("Заголовок"));
    caption->SetButtonWidth(80);
    caption->SetDropdownMenu(SampleMenu(caption));
    return caption;
}

QWidget *LabelSample(QWidget *parent)
{
    auto *label = new TOstrelLabel(parent);
    label->setText(QStringLiteral("support@vexilo.example.org"));
    label->SetFontColor(clNavy);
    label->SetTransparent(true);
    label->adjustSize();
    return label;
}

void SetHotTrackOff(QWidget *widget)
{
    widget->setProperty("HotTrack", false);
}

} // namespace

TControlsGallery::TControlsGallery(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Галерея плоских элементов"));
    auto *scroll = new QScrollArea(this);
    auto *page = new QWidget;
    FGrid = new QGridLayout(page);
    const QStringList states = {QStringLiteral("Обычный"), QStringLiteral("Без подсветки"),
                                QStringLiteral("Недоступен")};
    for (int column = 0; column < states.size(); ++column)
        FGrid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(states[column]), page), 0, column + 1);

    AddRow(QStringLiteral("TOsFlatPanel"), FlatPanelSample);
    AddRow(QStringLiteral("TOstrelSimpleSpeedButton"), SimpleSpeedButtonSample);
    AddRow(QStringLiteral("TOstrelFlatButton"), FlatButtonSample);
    AddRow(QStringLiteral("TOstrelCaption"), CaptionSample);
    AddRow(QStringLiteral("TOstrelLabel"), LabelSample);

    FGrid->setRowStretch(FGrid->rowCount(), 1);
    FGrid->setColumnStretch(states.size() + 1, 1);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(760, 480);
}

void TControlsGallery::AddRow(const QString &className, const std::function<QWidget *(QWidget *parent)> &make)
{
    const int row = FGrid->rowCount();
    FGrid->addWidget(new QLabel(className, FGrid->parentWidget()), row, 0);
    const std::function<void(QWidget *)> states[] = {
        [](QWidget *) {},
        SetHotTrackOff,
        [](QWidget *widget) { widget->setEnabled(false); },
    };
    for (int column = 0; column < int(std::size(states)); ++column) {
        // The sample keeps its own size, as on a form.
        auto *holder = new QWidget(FGrid->parentWidget());
        QWidget *sample = make(holder);
        holder->setMinimumSize(sample->size() + QSize(8, 8));
        sample->move(4, 4);
        states[column](sample);
        FGrid->addWidget(holder, row, column + 1);
    }
}
