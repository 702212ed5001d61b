#include <QPluginLoader>
#include <QTest>
#include <QWidget>

#ifdef VEXILO_DESIGNER_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

#include <memory>

// The Designer plugin as Designer itself meets it: loaded from the built file, asked for its controls.
class TestOstrelDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ListsEveryControlOnceInOstrel();
    void CreatesEachControl();

private:
    QList<QDesignerCustomWidgetInterface *> Widgets;
    std::unique_ptr<QPluginLoader> Loader;
};

void TestOstrelDesigner::initTestCase()
{
#ifndef VEXILO_DESIGNER_PLUGIN
    QSKIP("Qt Designer's plugin interface was not found when the project was configured");
#else
    Loader = std::make_unique<QPluginLoader>(QStringLiteral(VEXILO_DESIGNER_PLUGIN));
    QObject *instance = Loader->instance();
    QVERIFY2(instance, qPrintable(Loader->errorString()));
    QCOMPARE(Loader->metaData().value("IID").toString(),
             QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface"));
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(instance);
    QVERIFY(collection);
    Widgets = collection->customWidgets();
#endif
}

void TestOstrelDesigner::ListsEveryControlOnceInOstrel()
{
    const QStringList expected = {
        "TOsFlatPanel",
        "TOstrelSimpleSpeedButton",
        "TOstrelFlatButton",
        "TOstrelCaption",
        "TOstrelLabel",
        "TOstrelFlatEdit",
        "TOsFlatMaskEdit",
        "TOsHotKey",
        "TOstrelFlatComboForm",
        "TOsFlatComboPanel",
        "TOstrelFlatComboBox",
        "TOsFlatComboBox",
        "TOstrelFlatComboCalendar",
        "TOsDateTimePicker",
    };
    QStringList names;
    for (QDesignerCustomWidgetInterface *widget : Widgets) {
        names << widget->name();
        QCOMPARE(widget->group(), QStringLiteral("Ostrel"));
        QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(widget->name()));
        QVERIFY2(!widget->icon().isNull(), qPrintable(widget->name()));
        // Forms made in Designer include the control's own unit.
        QCOMPARE(widget->includeFile(),
                 "controls/" + widget->name().mid(1).toLower().replace(0, 1, widget->name()[1]) + ".h");
    }
    QStringList sorted = names;
    sorted.removeDuplicates();
    QCOMPARE(sorted.size(), names.size());
    sorted.sort();
    QStringList expectedSorted = expected;
    expectedSorted.sort();
    QCOMPARE(sorted, expectedSorted);
}

void TestOstrelDesigner::CreatesEachControl()
{
    QVERIFY(!Widgets.isEmpty());
    for (QDesignerCustomWidgetInterface *widget : Widgets) {
        QWidget parent;
        QWidget *made = widget->createWidget(&parent);
        QVERIFY2(made, qPrintable(widget->name()));
        QCOMPARE(made->metaObject()->className(), widget->name().toLatin1());
        QCOMPARE(made->parentWidget(), &parent);
        const QString xml = widget->domXml();
        QVERIFY2(xml.contains(QStringLiteral("<widget class=\"%1\"").arg(widget->name())), qPrintable(xml));
        QVERIFY2(xml.contains(QStringLiteral("<width>%1</width>").arg(made->width())), qPrintable(xml));
        // A control that would show nothing without a caption comes with one, written into the form.
        for (const char *name : {"Caption", "text"}) {
            const QString caption = made->property(name).toString();
            if (!caption.isEmpty())
                QVERIFY2(xml.contains(QStringLiteral("<string>%1</string>").arg(caption)), qPrintable(xml));
        }
    }
}

QTEST_MAIN(TestOstrelDesigner)
#include "tst_ostreldesigner.moc"
