#pragma once

#include <QMap>
#include <QWidget>

#include <functional>

class QGridLayout;

// A window showing each control of the library side by side in its states: as made, without hot tracking,
// and disabled. Hover and click them to see them react.
class TControlsGallery : public QWidget
{
    Q_OBJECT

public:
    explicit TControlsGallery(QWidget *parent = nullptr);

    // Opens the drop-down of the first sample of a control that has one; false for any other class.
    bool OpenDropDown(const QString &className);

private:
    // One row: the control's class, then one sample per state, each made fresh by the factory and set up
    // by the state. Returns the first sample.
    QWidget *AddRow(const QString &className, const std::function<QWidget *(QWidget *parent)> &make);
    // A row of a control with a drop-down, and a button at its end that opens the first sample's.
    void AddDropDownRow(const QString &className, const std::function<QWidget *(QWidget *parent)> &make,
                        const std::function<void(QWidget *sample)> &open);

    QGridLayout *FGrid = nullptr;
    QMap<QString, std::function<void()>> FOpeners;
};
