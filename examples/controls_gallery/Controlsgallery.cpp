#include "Controlsgallery.h"

#include "controls/Osdatetimepicker.h"
#include "controls/Osflatcombobox.h"
#include "controls/Osflatcombopanel.h"
#include "controls/Osflatmaskedit.h"
#include "controls/Osflatpanel.h"
#include "controls/Oshotkey.h"
#include "controls/Ostrelcaption.h"
#include "controls/Ostrelflatbutton.h"
#include "controls/Ostrelflatcombobox.h"
#include "controls/Ostrelflatcombocalendar.h"
#include "controls/Ostrelflatcomboform.h"
#include "controls/Ostrelflatedit.h"
#include "controls/Ostrellabel.h"
#include "controls/Ostrelsimplespeedbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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

const QStringList Months = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                            "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// A drop-down form with a caption in it, as a host control's own content would fill it.
TComboForm *SampleForm(QWidget *owner)
{
    auto *form = new TComboForm(owner);
    auto *caption = new QLabel(QStringLiteral("Выпадающая форма"), form);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Base);
    caption->setProperty("Align", TPanel::alClient);
    form->SetClientHeight(60);
    return form;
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
    AddRow(QStringLiteral("TOstrelFlatEdit"), [](QWidget *parent) {
        auto *edit = new TOstrelFlatEdit(parent);
        edit->SetText(QStringLiteral("Текст"));
        return edit;
    });
    AddRow(QStringLiteral("TOsFlatMaskEdit"), [](QWidget *parent) {
        auto *edit = new TOsFlatMaskEdit(parent);
        edit->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
        return edit;
    });
    AddRow(QStringLiteral("TOsHotKey"), [](QWidget *parent) { return new TOsHotKey(parent); });
    AddDropDownRow(
        QStringLiteral("TOstrelFlatComboForm"),
        [](QWidget *parent) {
            auto *control = new TOstrelFlatComboForm(parent);
            control->SetComboForm(SampleForm(control));
            return control;
        },
        [](QWidget *sample) { static_cast<TOstrelFlatComboForm *>(sample)->ComboFormShow(); });
    AddDropDownRow(
        QStringLiteral("TOsFlatComboPanel"),
        [](QWidget *parent) {
            auto *control = new TOsFlatComboPanel(parent);
            control->SetComboForm(SampleForm(control));
            return control;
        },
        [](QWidget *sample) { static_cast<TOsFlatComboPanel *>(sample)->ComboFormShow(); });
    AddDropDownRow(
        QStringLiteral("TOstrelFlatComboBox"),
        [](QWidget *parent) {
            auto *combo = new TOstrelFlatComboBox(parent);
            combo->SetItems(Months);
            combo->SetItemIndex(2);
            return combo;
        },
        [](QWidget *sample) { static_cast<TOstrelFlatComboBox *>(sample)->ComboFormShow(); });
    AddDropDownRow(
        QStringLiteral("TOsFlatComboBox"),
        [](QWidget *parent) {
            auto *combo = new TOsFlatComboBox(parent);
            combo->SetItems(Months);
            combo->SetItemIndex(2);
            return combo;
        },
        [](QWidget *sample) { static_cast<TOsFlatComboBox *>(sample)->ComboFormShow(); });
    AddRow(QStringLiteral("TOsFlatComboBox, csSimple"), [](QWidget *parent) {
        auto *combo = new TOsFlatComboBox(parent);
        combo->SetItems(Months);
        combo->SetStyle(TOsFlatComboBox::csSimple);
        combo->SetHeight(80);
        combo->SetItemIndex(2);
        return combo;
    });
    AddDropDownRow(
        QStringLiteral("TOstrelFlatComboCalendar"),
        [](QWidget *parent) { return new TOstrelFlatComboCalendar(parent); },
        [](QWidget *sample) { static_cast<TOstrelFlatComboCalendar *>(sample)->ComboFormShow(); });
    AddDropDownRow(
        QStringLiteral("TOsDateTimePicker"), [](QWidget *parent) { return new TOsDateTimePicker(parent); },
        [](QWidget *sample) { static_cast<TOsDateTimePicker *>(sample)->ComboFormShow(); });
    AddRow(QStringLiteral("TOsDateTimePicker, ShowCheckbox"), [](QWidget *parent) {
        auto *picker = new TOsDateTimePicker(parent);
        picker->SetShowCheckbox(true);
        return picker;
    });

    FGrid->setRowStretch(FGrid->rowCount(), 1);
    FGrid->setColumnStretch(states.size() + 1, 1);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(960, 640);
}

QWidget *TControlsGallery::AddRow(const QString &className,
                                  const std::function<QWidget *(QWidget *parent)> &make)
{
    QWidget *first = nullptr;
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
        if (!first)
            first = sample;
    }
    return first;
}

void TControlsGallery::AddDropDownRow(const QString &className,
                                      const std::function<QWidget *(QWidget *parent)> &make,
                                      const std::function<void(QWidget *sample)> &open)
{
    QWidget *sample = AddRow(className, make);
    const std::function<void()> opener = [sample, open] { open(sample); };
    FOpeners.insert(className, opener);
    auto *button = new QPushButton(QStringLiteral("Открыть"), FGrid->parentWidget());
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, opener);
    FGrid->addWidget(button, FGrid->rowCount() - 1, 4, Qt::AlignLeft);
}

bool TControlsGallery::OpenDropDown(const QString &className)
{
    const auto opener = FOpeners.constFind(className);
    if (opener == FOpeners.constEnd())
        return false;
    (*opener)();
    return true;
}
