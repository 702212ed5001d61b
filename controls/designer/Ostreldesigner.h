#pragma once

#include "controls/designer/Ostrelwidgets.h"

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// One control in Designer's widget box, described by its row of the library's table.
class TOstrelWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    TOstrelWidgetPlugin(const TOstrelWidget &widget, QObject *parent);

    QString name() const override { return FWidget.ClassName; }
    QString group() const override;
    QString toolTip() const override { return FWidget.ToolTip; }
    QString whatsThis() const override { return FWidget.ToolTip; }
    QString includeFile() const override { return FWidget.IncludeFile; }
    QIcon icon() const override;
    bool isContainer() const override { return FWidget.IsContainer; }
    QWidget *createWidget(QWidget *parent) override { return FWidget.Create(parent); }
    bool isInitialized() const override { return FInitialized; }
    void initialize(QDesignerFormEditorInterface *) override { FInitialized = true; }
    QString domXml() const override;

private:
    TOstrelWidget FWidget;
    bool FInitialized = false;
};

// The plugin Designer loads: the whole library, in the group "Ostrel".
class TOstrelDesignerPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit TOstrelDesignerPlugins(QObject *parent = nullptr);

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return FWidgets; }

private:
    QList<QDesignerCustomWidgetInterface *> FWidgets;
};
