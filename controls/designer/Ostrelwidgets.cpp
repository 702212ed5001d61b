#include "controls/designer/Ostrelwidgets.h"

#include "controls/Osflatpanel.h"
#include "controls/Ostrelcaption.h"
#include "controls/Ostrelflatbutton.h"
#include "controls/Ostrellabel.h"
#include "controls/Ostrelsimplespeedbutton.h"

namespace {

template <class T> QWidget *Make(QWidget *parent)
{
    return new T(parent);
}

// A control that shows nothing without a caption comes onto the form with one.
template <class T> std::function<QWidget *(QWidget *)> MakeCaptioned(const char *caption)
{
    return [caption](QWidget *parent) {
        auto *control = new T(parent);
        control->setProperty(control->metaObject()->indexOfProperty("Caption") >= 0 ? "Caption" : "text",
                             QString::fromUtf8(caption));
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
    };
    return widgets;
}
