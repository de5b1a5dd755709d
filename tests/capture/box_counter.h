#pragma once
// Answers every message box that opens while it lives, with OK, and keeps what
// each one showed. Unlike a one-shot watcher it also proves that no box opened.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <vector>

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

class BoxCounter {
public:
    BoxCounter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            box->accept();
        });
        timer_.start();
    }
    std::vector<ShownBox> boxes;

private:
    QTimer timer_;
};
