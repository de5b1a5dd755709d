#pragma once
// A call of the forms runtime that fails raises a forms::Error with the
// failure's description in Spanish; an event handler's error trap shows that
// description in its error box.

#include <QString>
#include <stdexcept>

namespace forms {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString Description() const { return QString::fromUtf8(what()); }
};

}  // namespace forms
