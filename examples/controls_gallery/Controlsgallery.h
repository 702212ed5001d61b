#pragma once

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

private:
    // One row: the control's class, then one sample per state, each made fresh by the factory and set up
    // by the state.
    void AddRow(const QString &className, const std::function<QWidget *(QWidget *parent)> &make);

    QGridLayout *FGrid = nullptr;
};
