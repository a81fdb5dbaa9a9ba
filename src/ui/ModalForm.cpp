// The dialogs' shared frame.
#include "ui/ModalForm.h"

#include "ui/Twips.h"

namespace tw::ui {

ModalForm::ModalForm(const char* objectName, const QString& caption, QRect twips, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
            Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(twipsSize(twips.width(), twips.height()));
    move(twipsPoint(twips.x(), twips.y())); // a placed dialog is not centred over its parent
}

void ModalForm::showModal()
{
    load();
    exec();
}

void ModalForm::done(int result)
{
    store();
    QDialog::done(result);
}

} // namespace tw::ui
