#pragma once
// Why the operating system refused a file operation, in Spanish whatever the
// language of the C library's own messages (strerror follows the process
// locale and is English on most systems).

#include <QString>

namespace forms {

// The reason for an errno value, lower case and without a final period, to
// follow a colon: "No se pudo escribir el archivo: %1.". Codes a file
// operation rarely meets get a general reason that carries the number.
QString SystemReason(int err);

}  // namespace forms
