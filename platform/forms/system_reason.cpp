/*
 * Maps an errno value to a fixed Spanish phrase through one switch. Codes that mean the same thing
 * to the user share a case and a phrase. Every other code, including 0 and negative values, falls
 * to a general text that carries the number.
 */
#include "forms/system_reason.h"

#include <cerrno>

namespace forms {

QString SystemReason(int err) {
    switch (err) {
        case EACCES:
        // Both codes tell the user the same thing, so they share one phrase.
        case EPERM: return QStringLiteral("no hay permiso de acceso");
        case EROFS: return QStringLiteral("el sistema de archivos es de solo lectura");
        case ENOENT: return QStringLiteral("no existe la carpeta o el archivo");
        case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
        // Opening a directory for writing gives EISDIR, so the phrase says the name is already
        // taken by a folder.
        case EISDIR: return QStringLiteral("ya hay una carpeta con ese nombre");
        case ENOSPC: return QStringLiteral("no queda espacio en el disco");
        case EDQUOT: return QStringLiteral("se ha superado la cuota de disco");
        case EFBIG: return QStringLiteral("el archivo supera el tamaño máximo permitido");
        case ENAMETOOLONG: return QStringLiteral("el nombre o la ruta del archivo es demasiado largo");
        case EIO: return QStringLiteral("error de lectura o escritura en el disco");
        case EMFILE:
        case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
        case ENOMEM: return QStringLiteral("memoria insuficiente");
        case EBUSY:
        case ETXTBSY: return QStringLiteral("el archivo está en uso");
        case ELOOP: return QStringLiteral("hay demasiados enlaces simbólicos en la ruta");
        // The number is kept so that an unlisted code can still be told apart; an err of 0 gives
        // "error del sistema operativo número 0".
        default: return QStringLiteral("error del sistema operativo número %1").arg(err);
    }
}

}  // namespace forms
