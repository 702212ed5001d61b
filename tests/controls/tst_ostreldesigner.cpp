#include <QAbstractButton>
#include <QImage>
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
    void CaptionsShowWhole();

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
        // And the caption bar the width that holds its caption.
        if (made->metaObject()->indexOfProperty("CaptionWidth") >= 0)
            QVERIFY2(xml.contains(QStringLiteral(
                                      "<property name=\"CaptionWidth\" stdset=\"0\">\n   <number>%1</number>")
                                      .arg(made->property("CaptionWidth").toInt())),
                     qPrintable(xml));
    }
}

// A control dropped on a form shows its caption whole: its button's picture has the caption's ink from end
// to end, clear of the button's edges (the caption bar's lines begin there).
void TestOstrelDesigner::CaptionsShowWhole()
{
    QVERIFY(!Widgets.isEmpty());
    int checked = 0;
    for (QDesignerCustomWidgetInterface *widget : Widgets) {
        QWidget form;
        QWidget *made = widget->createWidget(&form);
        QList<QAbstractButton *> buttons = made->findChildren<QAbstractButton *>();
        if (auto *button = qobject_cast<QAbstractButton *>(made))
            buttons << button;
        for (QAbstractButton *button : buttons) {
            // Not those of a drop-down's content, which is a window of its own.
            if (button->text().isEmpty() || button->window() != &form)
                continue;
            const QImage image = button->grab().toImage();
            // A corner is the background: the caption stands in the middle.
            const QRgb background = image.pixel(0, 0);
            int first = image.width();
            int last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixel(x, y) != background) {
                        first = qMin(first, x);
                        last = x;
                        break;
                    }
            const QString text = button->text().remove(QLatin1Char('&'));
            const int advance = button->fontMetrics().horizontalAdvance(text);
            const QString where = QStringLiteral("%1: «%2», %3 px, ink from %4 to %5 of %6")
                                      .arg(widget->name(), text)
                                      .arg(advance)
                                      .arg(first)
                                      .arg(last)
                                      .arg(image.width());
            QVERIFY2(first > 0 && last < image.width() - 1, qPrintable(where));
            // Letters may stand a pixel or two inside their advance at either end.
            QVERIFY2(last - first + 1 >= advance - 4, qPrintable(where));
            ++checked;
        }
    }
    // The speed button, the flat button and the caption bar.
    QCOMPARE(checked, 3);
}

QTEST_MAIN(TestOstrelDesigner)
#include "tst_ostreldesigner.moc"
