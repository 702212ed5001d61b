#include "controls/designer/Ostreldesigner.h"

#include <QIcon>
#include <QMetaProperty>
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
    // The caption a control is made with must be written into the form, or the running form shows none.
    QString caption;
    for (const char *name : {"Caption", "text"}) {
        const int index = sample->metaObject()->indexOfProperty(name);
        const QString text = index >= 0 ? sample->property(name).toString() : QString();
        if (text.isEmpty())
            continue;
        const bool standard = sample->metaObject()->property(index).hasStdCppSet();
        caption = QStringLiteral("  <property name=\"%1\"%2>\n   <string>%3</string>\n  </property>\n")
                      .arg(QLatin1String(name), standard ? QString() : QStringLiteral(" stdset=\"0\""),
                           text.toHtmlEscaped());
        break;
    }
    // So is the width the caption bar was made with to hold its caption.
    if (const int index = sample->metaObject()->indexOfProperty("CaptionWidth"); index >= 0) {
        caption +=
            QStringLiteral("  <property name=\"CaptionWidth\"%1>\n   <number>%2</number>\n  </property>\n")
                .arg(sample->metaObject()->property(index).hasStdCppSet() ? QString()
                                                                          : QStringLiteral(" stdset=\"0\""))
                .arg(sample->property("CaptionWidth").toInt());
    }
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
                          "  </property>\n"
                          "%5"
                          " </widget>\n"
                          "</ui>\n")
        .arg(FWidget.ClassName, objectName)
        .arg(sample->width())
        .arg(sample->height())
        .arg(caption);
}

TOstrelDesignerPlugins::TOstrelDesignerPlugins(QObject *parent) : QObject(parent)
{
    for (const TOstrelWidget &widget : OstrelWidgets())
        FWidgets.append(new TOstrelWidgetPlugin(widget, this));
}
