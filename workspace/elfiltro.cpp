#include "elfiltro.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <limits>

#include "forms/msgbox.h"
#include "module1.h"
#include "numtext.h"

namespace {

// A box's text as a message quotes it: whole, or its first characters and an
// ellipsis when it is long, so that the message stays readable and both
// quotes stay in it. The cut falls between characters as the reader sees
// them: a letter keeps its accents, a surrogate pair or an emoji stays whole.
QString Quoted(const QString& typed) {
    constexpr int kShown = 32;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, typed);
    for (int shown = 0; shown < kShown; ++shown)
        if (characters.toNextBoundary() < 0) return QStringLiteral("«%1»").arg(typed);
    const qsizetype cut = characters.position();
    if (cut == typed.size()) return QStringLiteral("«%1»").arg(typed);
    return QStringLiteral("«%1…»").arg(typed.left(cut));
}

}  // namespace

ElFiltro::ElFiltro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ElFiltro"));
    setWindowTitle(QStringLiteral("coeficientes del filtro"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setGeometry(588, 281, 167, 130);
    setFixedSize(167, 130);

    float* coefs[] = {&Module1::Coef11, &Module1::Coef12, &Module1::Coef13,
                      &Module1::Coef21, &Module1::Coef22, &Module1::Coef23,
                      &Module1::Coef31, &Module1::Coef32, &Module1::Coef33};
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3 + 1, column = i % 3 + 1;
        auto* edit = new workspace::TextBox(this);
        edit->setObjectName(QStringLiteral("Text%1%2").arg(row).arg(column));
        edit->setGeometry(24 + 48 * (column - 1), 16 + 24 * (row - 1), 41, 19);
        boxes_[size_t(i)] = Box{edit, coefs[i], row, column};
    }
    Command1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(24, 96, 137, 25);
    Command1->setDefault(true);

    // Down each column, left column first, then the button.
    QWidget* previous = nullptr;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            QWidget* edit = boxes_[size_t(row * 3 + column)].edit;
            if (previous) QWidget::setTabOrder(previous, edit);
            previous = edit;
        }
    QWidget::setTabOrder(previous, Command1);
    boxes_[0].edit->setFocus();

    connect(Command1, &QPushButton::clicked, this, &ElFiltro::Command1_Click);
    Form_Load();
}

void ElFiltro::Form_Load() {
    for (const Box& box : boxes_) workspace::SetBoxText(box.edit, workspace::FloatToText(*box.coef));
}

void ElFiltro::Command1_Click() {
    // Boxes are stored one at a time in row order; a box that does not hold
    // a coefficient stops the accept there, with the boxes before it stored.
    for (const Box& box : boxes_) {
        float value = 0;
        const workspace::FloatText read = workspace::TextToFloat(box.edit->text(), value);
        if (read != workspace::FloatText::Ok) {
            const QString where = QStringLiteral("El coeficiente de la fila %1, columna %2").arg(box.row).arg(box.column);
            const QString typed = Quoted(box.edit->text());
            const float most = std::numeric_limits<float>::max();
            QString message;
            switch (read) {
            case workspace::FloatText::Empty:
                message = QStringLiteral("%1 está vacío.").arg(where);
                break;
            case workspace::FloatText::TooLarge:
                message = QStringLiteral("%1 es un número demasiado grande: %2. Un coeficiente va de %3 a %4.")
                              .arg(where, typed, workspace::FloatToText(-most), workspace::FloatToText(most));
                break;
            default:
                message = QStringLiteral("%1 no es un número: %2.").arg(where, typed);
                break;
            }
            forms::MsgBox(message, forms::vbCritical, windowTitle());
            box.edit->setFocus();
            workspace::SelectBoxText(box.edit);
            return;
        }
        *box.coef = value;
    }
    Module1::FilterAccepted = -1;
    accept();
}

void ElFiltro::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel button: Esc leaves it open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
