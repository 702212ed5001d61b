#include "controls/designer/Ostrelwidgets.h"

#include "controls/Osflatpanel.h"

namespace {

template <class T> QWidget *Make(QWidget *parent)
{
    return new T(parent);
}

} // namespace

const std::vector<TOstrelWidget> &OstrelWidgets()
{
    static const std::vector<TOstrelWidget> widgets = {
        {"TOsFlatPanel", "controls/Osflatpanel.h", "Плоская панель: рамка видна под мышью и при фокусе", true,
         Make<TOsFlatPanel>},
    };
    return widgets;
}
