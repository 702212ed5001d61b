#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;
class TBankDirectory;
class TBlankFields;

// The banks' details the directory of BIKs fills in the window. Leaving a BIK field fills that bank's name
// and correspondent account into those of its two fields that are empty, and points out (in the status
// text) the ones that hold something else, which it never overwrites. The fill command writes both banks'
// details over what the fields hold, for the BIKs in the directory, and keeps the texts it replaced, which
// the undo command puts back.
class TBankFiller : public QObject
{
    Q_OBJECT

public:
    // Over the window's 24 field controls, the window's directory (not owned; the window replaces it after an
    // import, and the filler sees the new one) and the window's two commands, which it serves and enables.
    TBankFiller(const TBankDirectory &directory, const QList<QWidget *> &fieldControls, QAction *fill,
                QAction *undo, QObject *parent = nullptr);

    // After the user left BIK field bikIndex (8 or 11).
    void BikLeft(int bikIndex);
    // The fill command: returns the number of fields it changed.
    int FillAll();
    // The undo command: the fields the last fill changed get back their texts, unless the user has typed
    // over them since.
    void Undo();
    bool CanUndo() const { return !FReplaced.isEmpty(); }
    // Another order is in the window: the last fill is not its to undo.
    void Forget();

signals:
    // A line for the status bar.
    void Status(const QString &text);

private:
    struct TReplaced
    {
        int Index;
        QString Before;
        QString After;
    };

    void SetReplaced(const QList<TReplaced> &replaced);

    const TBankDirectory &FDirectory;
    QList<QWidget *> FFieldControls;
    QAction *FFill;
    QAction *FUndo;
    QList<TReplaced> FReplaced;
};
