#include "controls/designer/Ostrelwidgets.h"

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

#include <QFontMetrics>

namespace {

template <class T> QWidget *Make(QWidget *parent)
{
    return new T(parent);
}

// Wide enough for the whole caption with a character's room on each side: a speed button's 23 pixels hold
// no word, and the caption bar's 57 would run its caption under the lines.
void FitCaption(QWidget *control, const QString &caption)
{
    const QFontMetrics metrics(control->font());
    const int needed = metrics.size(Qt::TextShowMnemonic, caption).width() + 2 * metrics.averageCharWidth();
    if (control->metaObject()->indexOfProperty("CaptionWidth") >= 0) {
        if (control->property("CaptionWidth").toInt() < needed)
            control->setProperty("CaptionWidth", needed);
        return;
    }
    if (control->width() < needed)
        control->resize(needed, control->height());
}

// A control that shows nothing without a caption comes onto the form with one.
template <class T> std::function<QWidget *(QWidget *)> MakeCaptioned(const char *caption)
{
    return [caption](QWidget *parent) {
        auto *control = new T(parent);
        const QString text = QString::fromUtf8(caption);
        control->setProperty(control->metaObject()->indexOfProperty("Caption") >= 0 ? "Caption" : "text",
                             text);
        FitCaption(control, text);
        return control;
    };
}

} // namespace

const std::vector<TOstrelWidget> &OstrelWidgets()
{
    static const std::vector<TOstrelWidget> widgets = {
        {"TOsFlatPanel", "controls/Osflatpanel.h", "Плоская панель: рамка видна под мышью и при фокусе", true,
         Make<TOsFlatPanel>},
        {"TOstrelSimpleSpeedButton", "controls/Ostrelsimplespeedbutton.h",
         "Плоская кнопка: надпись светлеет под мышью, по щелчку открывается меню", false,
         MakeCaptioned<TOstrelSimpleSpeedButton>("Кнопка")},
        {"TOstrelFlatButton", "controls/Ostrelflatbutton.h",
         "Плоская кнопка с тонкой рамкой и подсвеченной надписью", false,
         MakeCaptioned<TOstrelFlatButton>("Кнопка")},
        {"TOstrelCaption", "controls/Ostrelcaption.h", "Заголовок: кнопка-надпись между двойными линиями",
         false, MakeCaptioned<TOstrelCaption>("Заголовок")},
        {"TOstrelLabel", "controls/Ostrellabel.h", "Надпись-ссылка: меняет цвет и курсор под мышью", false,
         MakeCaptioned<TOstrelLabel>("Ссылка")},
        {"TOstrelFlatEdit", "controls/Ostrelflatedit.h", "Плоское поле ввода", false, Make<TOstrelFlatEdit>},
        {"TOsFlatMaskEdit", "controls/Osflatmaskedit.h", "Плоское поле ввода по маске", false,
         Make<TOsFlatMaskEdit>},
        {"TOsHotKey", "controls/Oshotkey.h", "Плоское поле сочетания клавиш", false, Make<TOsHotKey>},
        {"TOstrelFlatComboForm", "controls/Ostrelflatcomboform.h",
         "Плоское поле ввода с кнопкой выпадающей формы", false, Make<TOstrelFlatComboForm>},
        {"TOsFlatComboPanel", "controls/Osflatcombopanel.h", "Плоская панель с кнопкой выпадающей формы",
         false, Make<TOsFlatComboPanel>},
        {"TOstrelFlatComboBox", "controls/Ostrelflatcombobox.h", "Плоский выпадающий список", false,
         Make<TOstrelFlatComboBox>},
        {"TOsFlatComboBox", "controls/Osflatcombobox.h", "Плоский выпадающий список на стандартном списке",
         false, Make<TOsFlatComboBox>},
        {"TOstrelFlatComboCalendar", "controls/Ostrelflatcombocalendar.h", "Плоское поле даты с календарём",
         false, Make<TOstrelFlatComboCalendar>},
        {"TOsDateTimePicker", "controls/Osdatetimepicker.h", "Плоское поле даты и времени", false,
         Make<TOsDateTimePicker>},
    };
    return widgets;
}
