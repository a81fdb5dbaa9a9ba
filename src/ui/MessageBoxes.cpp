// Modal message boxes over the main window.
#include "ui/MessageBoxes.h"

#include "ui/UiTexts.h"

#include <QApplication>
#include <QMessageBox>

namespace tw::ui {

namespace {

// A box shown while a file is read or written waits for the user: the plain pointer over
// it, the busy one back afterwards.
int execWithPlainPointer(QMessageBox& box)
{
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

} // namespace

void QtMessageBoxes::show(const std::string& title, const std::string& text, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
        QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok, m_parent);
    execWithPlainPointer(box);
}

SaveAnswer QtMessageBoxes::askSaveChanges(const QString& name)
{
    QMessageBox box(QMessageBox::Warning, qs(texts::kProgramTitle), saveChangesQuestion(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (execWithPlainPointer(box)) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

} // namespace tw::ui
