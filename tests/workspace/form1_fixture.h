#pragma once
// Helpers for the main window suites: a fresh Form1, its controls by their
// designer names, pictures with known pixels, and answers to file dialogs.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <memory>
#include <ostream>

#include "form1.h"
#include "forms/picture.h"
#include "forms/picturebox.h"
#include "forms/progress.h"
#include "modal.h"

// Readable QStrings in test messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace form1test {

inline std::unique_ptr<Form1> MakeForm() { return std::make_unique<Form1>(); }

template <typename T = QWidget>
T* Find(QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
}

// A picture whose every pixel differs from its neighbours in some channel.
inline QImage PatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 2 + y * 5 + 40) & 255, (x * y + 90) & 255));
    return image;
}

// A surface like Picture1 holding the same picture, for running an
// operation side by side with the window.
inline std::unique_ptr<forms::PictureBox> TwinOf(forms::PictureBox& surface) {
    auto twin = std::make_unique<forms::PictureBox>(nullptr, surface.Border());
    twin->Move(0, 0, surface.Width(), surface.Height());
    twin->Buffer() = surface.Buffer().copy();
    return twin;
}

struct RecordingProgress final : forms::ProgressIndicator {
    float max = -1, value = -1;
    void SetMax(float m) override { max = m; }
    void SetValue(float v) override { value = v; }
};

// What a file dialog showed before it was answered.
struct SeenFileDialog {
    bool shown = false;
    bool refused = false;  // the dialog stayed open after the accept and was cancelled
    QString title;
    QString directory;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    std::shared_ptr<testsupport::SeenBox> box;  // armed by `thenMessageBox`
};

// Answers the next file dialog: types `name` into its file name box and
// accepts, or cancels when `name` is null. With `thenMessageBox` the message
// box that follows is answered with OK and recorded. A dialog that will not
// take the name is cancelled.
inline std::shared_ptr<SeenFileDialog> AnswerFileDialog(const QString& name, bool thenMessageBox = false) {
    auto seen = std::make_shared<SeenFileDialog>();
    testsupport::WhenModal([seen, name, thenMessageBox](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        seen->filters = dialog->nameFilters();
        seen->mode = dialog->acceptMode();
        if (name.isNull()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) {
            seen->refused = true;
            dialog->reject();
        } else if (thenMessageBox) {
            seen->box = testsupport::AcceptNextMessageBox();
        }
    });
    return seen;
}

// Restores the default locale a test changed.
struct LocaleGuard {
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

}  // namespace form1test
