#include "controls/designer/Ostreldesigner.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <memory>

TOstrelWidgetPlugin::TOstrelWidgetPlugin(const TOstrelWidget &widget, QObject *parent)
    : QObject(parent), FWidget(widget)
{
}

QString TOstrelWidgetPlugin::group() const
{
    return QStringLiteral("Ostrel");
}

// The control's own picture, at its initial size, fitted into the widget box's square.
QIcon TOstrelWidgetPlugin::icon() const
{
    const std::unique_ptr<QWidget> sample(FWidget.Create(nullptr));
    const QPixmap picture = sample->grab();
    QPixmap square(32, 32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    const QPixmap fitted = picture.scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((square.width() - fitted.width()) / 2, (square.height() - fitted.height()) / 2,
                       fitted);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(square.rect().adjusted(0, 0, -1, -1));
    return QIcon(square);
}

QString TOstrelWidgetPlugin::domXml() const
{
    const std::unique_ptr<QWidget> sample(FWidget.Create(nullptr));
    QString objectName = FWidget.ClassName.mid(1);
    objectName[0] = objectName[0].toLower();
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n")
        .arg(FWidget.ClassName, objectName)
        .arg(sample->width())
        .arg(sample->height());
}

TOstrelDesignerPlugins::TOstrelDesignerPlugins(QObject *parent) : QObject(parent)
{
    for (const TOstrelWidget &widget : OstrelWidgets())
        FWidgets.append(new TOstrelWidgetPlugin(widget, this));
}
