/*
 * Implements the dialog interface with Qt's static file dialogs and message boxes, turning
 * std::string arguments into QString and the chosen path back into a std::string.
 */
#include "app/ui_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qvn::app {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Qt returns an empty string on cancel, so an empty path is also treated as no answer.
std::optional<std::string> Answer(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::AskSaveFileName(QWidget* parent, const std::string& title,
                                                      const std::string& filter) {
  // The callers ask their own overwrite question.
  return Answer(QFileDialog::getSaveFileName(parent, Q(title), QString(), Q(filter), nullptr,
                                             QFileDialog::DontConfirmOverwrite));
}

std::optional<std::string> QtDialogs::AskOpenFileName(QWidget* parent, const std::string& title,
                                                      const std::string& filter, const std::string& startPath) {
  return Answer(QFileDialog::getOpenFileName(parent, Q(title), Q(startPath), Q(filter)));
}

std::optional<std::string> QtDialogs::AskFolder(QWidget* parent, const std::string& title,
                                                const std::string& startFolder) {
  return Answer(QFileDialog::getExistingDirectory(parent, Q(title), Q(startFolder)));
}

// No is the default button, and any answer other than Yes gives false.
bool QtDialogs::AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) {
  return QMessageBox::question(parent, Q(caption), Q(text), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(QWidget* parent, const std::string& text) {
  // Both boxes use the program's name as their caption.
  QMessageBox::information(parent, QStringLiteral("Quorvane"), Q(text));
}

void QtDialogs::ShowError(QWidget* parent, const std::string& text) {
  QMessageBox::critical(parent, QStringLiteral("Quorvane"), Q(text));
}

}  // namespace qvn::app
