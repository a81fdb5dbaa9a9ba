// Modal message boxes over the main window.
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace tw::ui {

void QtMessageBoxes::show(const std::string& title, const std::string& text, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
        QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok, m_parent);
    // A box shown while a file is read or written waits for the user: the plain pointer
    // over it, the busy one back afterwards.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
}

} // namespace tw::ui
