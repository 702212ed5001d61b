#include "platform/Tqtdialogs.h"

#include "platform/Tqtprogress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidget>
#include <utility>

namespace {

const std::pair<TMsgButton, QMessageBox::StandardButton> ButtonMap[] = {
    {TMsgButton::Ok, QMessageBox::Ok},         {TMsgButton::Cancel, QMessageBox::Cancel},
    {TMsgButton::Yes, QMessageBox::Yes},       {TMsgButton::No, QMessageBox::No},
    {TMsgButton::Abort, QMessageBox::Abort},   {TMsgButton::Retry, QMessageBox::Retry},
    {TMsgButton::Ignore, QMessageBox::Ignore},
};

QMessageBox::Icon ToQt(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TMsgButton TQtDialogs::MessageBox(QWidget *parent, const QString &text, const QString &caption, TMsgIcon icon,
                                  TMsgButtons buttons)
{
    if (!buttons)
        buttons = TMsgButton::Ok;
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, parent);
    TMsgButton only = TMsgButton::None;
    int count = 0;
    for (const auto &[ours, qt] : ButtonMap) {
        if (buttons.testFlag(ours)) {
            box.addButton(qt);
            only = ours;
            ++count;
        }
    }
    // Escape and the close button answer Cancel where there is one, the single button otherwise.
    if (buttons.testFlag(TMsgButton::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (count == 1)
        box.setEscapeButton(box.buttons().first());
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[ours, qt] : ButtonMap) {
        if (clicked && box.standardButton(clicked) == qt)
            return ours;
    }
    return count == 1 ? only : TMsgButton::Cancel;
}

std::optional<QString> TQtDialogs::OpenFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter)
{
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQtDialogs::SaveFileName(QWidget *parent, const QString &title,
                                                const QString &fileName, const QString &filter,
                                                const QString &defaultExtension)
{
    QFileDialog dialog(parent, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

namespace {

// The order is one page of a set size: the printer, the copies and a PDF file are all there is to choose.
// Qt's own dialog on Unix shows its print range (all pages, pages from-to) whatever the options say, and
// every time it is shown; the range is hidden after that.
class TOnePagePrintDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (visible) {
            if (QWidget *range = findChild<QWidget *>(QStringLiteral("gbPrintRange")))
                range->hide();
        }
    }
};

} // namespace

std::optional<int> TQtDialogs::PrintDialog(QWidget *parent, QPrinter &printer)
{
    TOnePagePrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.copyCount();
}

std::optional<TFontChoice> TQtDialogs::FontDialog(QWidget *parent, const QFont &initial,
                                                  const QColor &initialColor)
{
    // The dialog finds the style by its name: without one it marks the face's first style, bold as often as
    // not, and OK would then change the font.
    QFont shown = initial;
    if (shown.styleName().isEmpty()) {
        for (const QString &style : QFontDatabase::styles(shown.family())) {
            if (QFontDatabase::bold(shown.family(), style) == shown.bold() &&
                QFontDatabase::italic(shown.family(), style) == shown.italic()) {
                shown.setStyleName(style);
                break;
            }
        }
    }
    QFontDialog dialog(shown, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The text colour is chosen with the other effects, from the sixteen basic colours.
    const std::pair<QRgb, const char *> basicColors[] = {
        {0x000000, "Черный"},       {0x800000, "Бордовый"},     {0x008000, "Зеленый"},
        {0x808000, "Оливковый"},    {0x000080, "Темно-синий"},  {0x800080, "Фиолетовый"},
        {0x008080, "Сине-зеленый"}, {0x808080, "Серый"},        {0xC0C0C0, "Серебряный"},
        {0xFF0000, "Красный"},      {0x00FF00, "Ярко-зеленый"}, {0xFFFF00, "Желтый"},
        {0x0000FF, "Синий"},        {0xFF00FF, "Пурпурный"},    {0x00FFFF, "Голубой"},
        {0xFFFFFF, "Белый"},
    };
    auto *colors = new QComboBox(&dialog);
    colors->setObjectName(QStringLiteral("FontColor"));
    for (const auto &[rgb, name] : basicColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(rgb));
        colors->addItem(QIcon(swatch), QString::fromUtf8(name), QColor(rgb));
    }
    int current = colors->findData(initialColor.isValid() ? initialColor : QColor(Qt::black));
    if (current < 0) {
        colors->addItem(QStringLiteral("Другой"), initialColor);
        current = colors->count() - 1;
    }
    colors->setCurrentIndex(current);
    QGroupBox *effects = nullptr;
    for (QGroupBox *box : dialog.findChildren<QGroupBox *>()) {
        if (!box->findChildren<QCheckBox *>().isEmpty() && box->layout())
            effects = box;
    }
    if (effects) {
        auto *label = new QLabel(QStringLiteral("&Цвет:"), effects);
        label->setBuddy(colors);
        effects->layout()->addWidget(label);
        effects->layout()->addWidget(colors);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The style travels as weight and slant; a style name would override them wherever the font goes next.
    QFont chosen = dialog.selectedFont();
    chosen.setStyleName(QString());
    return TFontChoice{chosen, colors->currentData().value<QColor>()};
}

bool TQtDialogs::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

std::optional<int> TQtDialogs::ChooseItem(QWidget *parent, const QString &caption, const QString &prompt,
                                          const QStringList &columns, const QList<QStringList> &rows)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *table = new QTreeWidget(&dialog);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setHeaderLabels(columns);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &row : rows)
        items.append(new QTreeWidgetItem(row));
    table->addTopLevelItems(items);
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (!items.isEmpty())
        table->setCurrentItem(items.first());
    layout->addWidget(table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(table, &QTreeWidget::itemActivated, &dialog, &QDialog::accept);
    dialog.resize(640, 400);
    if (dialog.exec() != QDialog::Accepted || !table->currentItem())
        return std::nullopt;
    return table->indexOfTopLevelItem(table->currentItem());
}

std::unique_ptr<TDialogs::TProgress> TQtDialogs::Progress(QWidget *parent, const QString &caption,
                                                          const QString &text)
{
    return std::make_unique<TQtProgress>(parent, caption, text);
}

std::optional<QStringList> TQtDialogs::OpenFileNames(QWidget *parent, const QString &title,
                                                     const QString &fileName, const QString &filter)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, title, fileName, filter);
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

int TQtDialogs::Exec(QDialog &dialog)
{
    return dialog.exec();
}

std::optional<QString> TQtDialogs::Password(QWidget *parent, const QString &caption, const QString &prompt)
{
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Password);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}
