/*
 * Checks skin::Skin::Invoke. The apply method sets the sheet file's text as the style sheet of the
 * window whose handle it is given, answers -1 and touches no other window. With a missing sheet
 * file, or with handle 0, it answers 0 and styles nothing. An unknown method id answers an invalid
 * QVariant.
 */
#include "skin/skin.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Writes the text as UTF-8 to skin.qss in the directory and returns that path.
QString WriteSheet(const QTemporaryDir& dir, const QString& text) {
    const QString path = dir.filePath("skin.qss");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

TEST(Skin, ApplyMethodDressesTheWindowItsHandleNames) {
    QTemporaryDir dir;
    const QString sheet = "QPushButton { border: 1px solid #6b5a30; }";
    QWidget window, other;
    skin::Skin skin(WriteSheet(dir, sheet), &window);

    const QVariant answer = skin.Invoke(0x60020006, int32_t(win32::HandleOf(&window)));
    EXPECT_EQ(answer.toInt(), -1);
    EXPECT_EQ(window.styleSheet(), sheet);
    EXPECT_TRUE(other.styleSheet().isEmpty());
}

TEST(Skin, NothingHappensWithoutAWindowOrASkin) {
    QTemporaryDir dir;
    QWidget window;
    const int32_t handle = int32_t(win32::HandleOf(&window));

    skin::Skin missing(dir.filePath("no-such.qss"), nullptr);
    EXPECT_EQ(missing.Invoke(skin::Skin::kApplySkin, handle).toInt(), 0);
    EXPECT_TRUE(window.styleSheet().isEmpty());

    skin::Skin present(WriteSheet(dir, "QWidget {}"), nullptr);
    EXPECT_EQ(present.Invoke(skin::Skin::kApplySkin, 0).toInt(), 0) << "handle 0 names no window";
    EXPECT_FALSE(present.Invoke(0x60020005, handle).isValid()) << "unknown method";
    EXPECT_TRUE(window.styleSheet().isEmpty());
}

}  // namespace
