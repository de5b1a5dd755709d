#pragma once
// The common dialog control: open and save file dialogs driven through four
// properties that keep their values from one show to the next. The dialogs
// are Qt's own (never the desktop's native one), so they look the same
// everywhere and tests can drive them.

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace dialogs {

class CommonDialog {
public:
    explicit CommonDialog(QWidget* owner = nullptr) : owner_(owner) {}

    // Folder the dialog starts in, whatever folder FileName names; empty: the
    // folder of FileName, else the current folder.
    QString InitDir;
    QString DialogTitle;  // window title
    // File types: "description|patterns|description|patterns...", each
    // patterns a ";"-separated list; a bare pattern list without "|" is
    // offered as it is.
    QString Filter;
    // Preset name when the dialog opens; the chosen file's full path after it.
    QString FileName;

    // Modal to the owner's window. True when the user chose a file; on
    // cancel FileName keeps its value and the answer is false.
    [[nodiscard]] bool ShowOpen();
    [[nodiscard]] bool ShowSave();

    // The Qt name filters that Filter stands for.
    static QStringList NameFilters(const QString& filter);

private:
    bool Show(bool save);

    QPointer<QWidget> owner_;
};

}  // namespace dialogs
