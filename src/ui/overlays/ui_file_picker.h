#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace halvane {

// The desktop's photo picker: asks the scene's file dialog for one picture and hands back its path,
// or an empty one when the user cancels.
class UIFilePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(QString title READ title CONSTANT)
  // Every picture type Qt can read on this machine, then all files.
  Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
  // Where the dialog opens: the user's Pictures folder, or home when it does not exist.
  Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)
 public:
  using QObject::QObject;
  QString title() const { return tr("Select a Photo"); }
  QStringList nameFilters() const;
  QUrl startFolder() const;

  // A new pick answers the earlier one as cancelled first.
  void Open(std::function<void(const QString& path)> done);
  Q_INVOKABLE void accepted(const QUrl& file);
  Q_INVOKABLE void rejected();
  // Closes an open dialog, as a cancel.
  void Close();
  // Whether a pick is waiting for its answer (the dialog is open).
  bool IsOpen() const { return static_cast<bool>(done_); }

 signals:
  void openRequested();
  void closeRequested();

 private:
  void Answer(const QString& path);
  std::function<void(const QString&)> done_;
};

}  // namespace halvane
