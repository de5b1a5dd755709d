#pragma once
// Answers modal windows from inside their own event loop: a timer polls for
// the active modal widget and hands it to the test's function, which reads
// it and closes it (clicks a button, rejects the dialog...).

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

// Arms a one-shot watcher: the next modal widget that appears (and is not
// `ignore`) is passed to `answer`. Returns a flag that turns true once it ran.
inline std::shared_ptr<bool> WhenModal(std::function<void(QWidget*)> answer,
                                       QWidget* ignore = nullptr) {
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, done, ignore] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == ignore || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *done = true;
        answer(modal);
    });
    timer->start();
    return done;
}

// What a message box showed, for assertions after it was answered.
struct SeenBox {
    QString title;
    QString text;
    QString shown;  // the text as the box shows it, as a screen reader reads it
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int count = 0;
    QRect frame;      // where the box stood, its frame included
    QRect available;  // the screen's available geometry
};

// Answers the next message box with OK and records it.
inline std::shared_ptr<SeenBox> AcceptNextMessageBox() {
    auto seen = std::make_shared<SeenBox>();
    WhenModal([seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label))
                    seen->shown = reader->text(QAccessible::Name);
            seen->icon = box->icon();
            seen->frame = box->frameGeometry();
            seen->available = box->screen()->availableGeometry();
            ++seen->count;
            box->accept();
        } else {
            w->close();
        }
    });
    return seen;
}

}  // namespace testsupport
